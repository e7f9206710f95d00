#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command.h"
#include "core/instance_lock.h"

namespace fenwara::app {

inline constexpr std::string_view kOtherWindowsCommand = "other_windows";

// The file in the web view's data folder that every window holds a lock on while it runs.
inline constexpr const char* kInstanceLockFileName = "instances.lock";
// A file in the data folder that is there once two windows were open on it together, until a
// start alone has said so.
inline constexpr const char* kSharedNoteFileName = "shared-by-windows";

// The application's command `other_windows`. Every window keeps the project in the same local
// storage, and the one that writes last replaces the others' edits there; the page asks this
// command, at start and now and then, whether other windows of the program are open on the same
// data folder, to say so while they are.
// Arguments: an object, with `atStart` (optional, a boolean) true on the page's first call.
// Answer: {"others": true or false, or null when this window holds no lock or cannot test it;
// "sharedBefore": true only at start, alone, when windows shared the folder since the last such
// start}. The first time it finds others it leaves the note file for that; a start alone that
// finds it says so and removes it. It touches only its own two files in the data folder, never a
// path of the page's.
class OtherWindows {
 public:
  OtherWindows(std::string data_directory, std::optional<InstanceLock> lock)
      : note_path_(std::move(data_directory) + "/" + kSharedNoteFileName), lock_(std::move(lock)) {}

  Answer answer(const nlohmann::json& args);

 private:
  std::string note_path_;
  std::optional<InstanceLock> lock_;
  bool noted_ = false;
};

}  // namespace fenwara::app
