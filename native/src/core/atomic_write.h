#pragma once

#include <chrono>
#include <span>
#include <string_view>

#include "base/result.h"
#include "core/file_scope.h"

namespace fenwara {

// The new content gets its temporary name only for the instant between being flushed and being
// renamed over the target: ".<name>.fenwara-<8 letters a-z or digits>.tmp", next to the target
// (the name part shortened where the whole would be too long for a file name). A kill at that
// instant leaves the complete new content under that name, so the next save into the folder
// removes such files once they are older than kStaleTemporaryAge; a younger one may belong to a
// save that is still running.
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};
bool is_temporary_name(std::string_view name);

// Removes this program's temporary files older than kStaleTemporaryAge from the folder (any
// descriptor of it). Only regular files with a temporary name are touched; what cannot be read or
// removed is left alone.
void remove_stale_temporaries(int folder);

// Replaces (or creates) the file so that readers see either the old or the new content, never a
// mix, and so that a crash at any point leaves no stray file behind: the bytes go to an unnamed
// file in the same folder, are flushed to disk, get a name and are renamed over the target.
// Where the file system has no unnamed files, a hidden named one takes their place. Everything
// happens relative to the target's opened folder. An existing file's permission bits are kept; a
// file without write permission is refused, as an editor does. On failure the old file is left
// as it was. After a successful save the folder's stale temporary files are removed.
Result<void> write_file_atomically(const CheckedTarget& target,
                                   std::span<const unsigned char> data);

}  // namespace fenwara
