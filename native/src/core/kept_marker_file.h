#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace fenwara {

// A small file beside the web view's local storage that tells the next start whether the page's
// last writes of its stored state were kept. On a full disk the web view drops those writes
// without a word, and its own storage can then record nothing; so the file is made while there
// is room and later only overwritten in place, with a text of one fixed length: that needs no new
// block of the disk (no temporary file, no rename, no growth).
//
// A marker text is a state word padded to seven characters, then an ISO time in UTC with
// milliseconds: "kept   2025-01-31T08:15:00.000Z", "unkept ...", "unsure ...".
inline constexpr std::size_t kKeptMarkerLength = 31;
bool is_kept_marker(std::string_view text);
// Whether a marker text says that the writes were kept.
bool marker_says_kept(std::string_view marker);

class KeptMarkerFile {
 public:
  explicit KeptMarkerFile(std::string path) : path_(std::move(path)) {}

  // The marker in the file; nothing when the file is missing, short, longer or holds no marker,
  // or when anything but a regular file with one link stands at its name (see own_file.h).
  std::optional<std::string> read() const;
  // Puts `marker` (a marker text) in the file, over the old one in place; makes the file (and its
  // folder) when missing. Anything else at its name (a link, a folder, a FIFO, a file with more
  // links) is never followed nor written through: a fresh marker replaces it, where there is room.
  Result<void> write(std::string_view marker) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fenwara
