#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "core/gobject_ptr.h"

namespace fenwara {

// The host's small files in its data folder, where anything may stand at their names: a FIFO
// holds a plain open() for good, a symbolic or hard link leads a write to another file, a folder
// takes no write at all. Only a regular file with one link is the host's own; nothing at such a
// name is ever opened in a way that blocks, followed, or written through.

// What stands at a name of the host's own.
enum class OwnFileFound {
  // The regular file with one link, open with the access asked for.
  file,
  // Nothing.
  nothing,
  // Something else: a link, a folder, a FIFO, a device, a socket, or a file with more links.
  other,
};

struct OwnFileOpening {
  OwnFileFound found = OwnFileFound::nothing;
  // Open only when `found` is `file`.
  UniqueFd fd;
};

// Opens the host's own file at `path` with `access` (O_RDONLY, O_WRONLY or O_RDWR), never
// blocking and never following a link. A failure is an error other than what `found` tells (a
// read-only file system, no permission, ...).
Result<OwnFileOpening> open_own_file(const std::string& path, int access);

// Puts a fresh file holding `content` at `path`, made (with its folder) beside it and flushed
// first, then renamed over whatever stands there: a link or a FIFO goes, never what it leads to.
// A folder there is renamed aside, to "<name>.aside-<8 letters a-z or digits>" beside it, and
// kept. Fails, leaving what was there, when the fresh file cannot be made (a full disk, a
// read-only file system). Gives the fresh file, open with `access`.
Result<UniqueFd> replace_with_own_file(const std::string& path, int access,
                                       std::string_view content);

// `open_own_file`, and `replace_with_own_file` with `content` when anything but the host's own
// file stands there or nothing does.
Result<UniqueFd> claim_own_file(const std::string& path, int access, std::string_view content);

}  // namespace fenwara
