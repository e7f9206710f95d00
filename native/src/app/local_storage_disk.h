#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command.h"

namespace fenwara::app {

inline constexpr std::string_view kLocalStorageDiskCommand = "local_storage_disk";

// The marker file's name in the web view's data folder.
inline constexpr const char* kKeptMarkerFileName = "local-storage-kept";

// The free bytes (for an unprivileged user) of the file system that holds `folder`, or of its
// nearest existing parent when the folder is not made yet; nothing when they cannot be known.
std::optional<std::uint64_t> free_bytes_under(const std::string& folder);

// The application's command `local_storage_disk`. When the disk under the web view's local
// storage is full, the web view drops the page's writes without raising anything, and they are
// lost at the next start; the page asks this command instead how much room there is, and keeps
// a marker (see kept_marker_file.h) that outlives the full disk for the next start to read.
// Arguments, both optional: `note`, a marker text to put in the marker file, and
// `onlyIfFreeBelow`, a number of bytes: with it the note is put only when the disk has fewer
// free bytes than that, and only over a marker that says kept (or none), so that a marker that
// already tells of writes at risk keeps the time of the first. The page's question and the note
// that hangs on its answer are then one call, handled before the window can close.
// Answer: {"freeBytes": the free bytes or null, "found": the marker in the file before this
// call or null, "noted": whether the note was put}, with "noteFailure" (a text) when putting it
// failed. Arguments of the wrong shape are refused. It touches only the marker file in
// `data_directory`, never a path of the page's.
Answer local_storage_disk(const nlohmann::json& args, const std::string& data_directory);

}  // namespace fenwara::app
