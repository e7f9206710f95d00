#pragma once

#include <span>
#include <string>

#include "base/result.h"

namespace fenwara {

// Replaces (or creates) the file so that readers see either the old or the new content,
// never a mix: the bytes go to a temporary file in the same folder, are flushed to disk and
// renamed over the target. An existing file's permission bits are kept. On failure the old
// file is left as it was and the temporary file is removed.
Result<void> write_file_atomically(const std::string& path, std::span<const unsigned char> data);

}  // namespace fenwara
