#pragma once

#include <optional>
#include <string>

namespace fenwara {

// Remembers, in a small file of the application's data folder, the folder that the last save
// went into, so that the next start can remove the temporary file that a save killed at the wrong
// instant left there (see atomic_write.h). It is noted before each save, since a kill comes
// during one. A record that is missing, torn or names a folder that is gone only means that
// nothing is tidied at start; the next save into a folder tidies it anyway.
class LastSaveFolder {
 public:
  // Without a record file nothing is remembered.
  LastSaveFolder() = default;
  explicit LastSaveFolder(std::string record_file) : record_file_(std::move(record_file)) {}

  void note(const std::string& folder);
  std::optional<std::string> read() const;

 private:
  std::string record_file_;
  std::string noted_;  // what this run wrote last, so that saves into one folder write it once
};

// Removes the stale temporary files of the folder on a thread of its own, so that a slow or hung
// folder (a network mount) cannot hold up the start.
void tidy_folder_in_background(std::string folder);

}  // namespace fenwara
