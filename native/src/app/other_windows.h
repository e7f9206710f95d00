#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command.h"
#include "core/instance_lock.h"

namespace fenwara::app {

inline constexpr std::string_view kOtherWindowsCommand = "other_windows";

// The file in the web view's data folder that every window holds a lock on while it runs.
inline constexpr const char* kInstanceLockFileName = "instances.lock";

// The application's command `other_windows`. Every window keeps the project in the same local
// storage, and the one that writes last replaces the others' edits there; the page asks this
// command, at start and now and then, whether other windows of the program are open on the same
// data folder, to say so while they are. Takes an object (its members are ignored). Answer:
// {"others": true or false, or null when this window holds no lock (`lock` is null) or it cannot
// be tested}. It touches only the lock file, never a path of the page's.
Answer other_windows(const nlohmann::json& args, const InstanceLock* lock);

}  // namespace fenwara::app
