#pragma once

#include <span>

#include "base/result.h"
#include "core/file_scope.h"

namespace fenwara {

// Replaces (or creates) the file so that readers see either the old or the new content, never a
// mix, and so that a crash at any point leaves no stray file behind: the bytes go to an unnamed
// file in the same folder, are flushed to disk, get a name and are renamed over the target.
// Where the file system has no unnamed files, a hidden named one takes their place. Everything
// happens relative to the target's opened folder. An existing file's permission bits are kept; a
// file without write permission is refused, as an editor does. On failure the old file is left
// as it was.
Result<void> write_file_atomically(const CheckedTarget& target,
                                   std::span<const unsigned char> data);

}  // namespace fenwara
