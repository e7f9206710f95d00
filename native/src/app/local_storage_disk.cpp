/*
 * Answers how much room the data folder's file system has and which marker its file holds, and can
 * replace that marker in the same call. Arguments are checked in full before the disk is touched,
 * so a refused call changes nothing. The space and the old marker are read before the write, so
 * the answer describes the state on which the write was decided.
 */
#include "app/local_storage_disk.h"

#include <gio/gio.h>

#include "core/gobject_ptr.h"
#include "core/kept_marker_file.h"

namespace fenwara::app {
namespace {

std::optional<std::uint64_t> free_bytes_of(const std::string& folder) {
  GObjectPtr<GFile> file = adopt(g_file_new_for_path(folder.c_str()));
  GObjectPtr<GFileInfo> info = adopt(
      g_file_query_filesystem_info(file.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE, nullptr, nullptr));
  // A file system may answer without this attribute; reading it then would give 0, which looks
  // like a full disk.
  if (!info || !g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE)) {
    return std::nullopt;
  }
  return g_file_info_get_attribute_uint64(info.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE);
}

}  // namespace

std::optional<std::uint64_t> free_bytes_under(const std::string& folder) {
  std::string place = folder;
  // Climbs until a directory exists: for /a/b/c with only /a present, it tries /a/b, then queries
  // /a. g_path_get_dirname gives "/" and "." back unchanged, which ends the loop.
  for (;;) {
    if (g_file_test(place.c_str(), G_FILE_TEST_IS_DIR)) return free_bytes_of(place);
    GCharPtr parent(g_path_get_dirname(place.c_str()));
    if (place == parent.get()) return std::nullopt;
    place = parent.get();
  }
}

Answer local_storage_disk(const nlohmann::json& args, const std::string& data_directory) {
  if (!args.is_object()) {
    return fail("invalid args for command `" + std::string(kLocalStorageDiskCommand) +
                "`: not an object");
  }
  std::optional<std::string> note;
  if (const auto found = args.find("note"); found != args.end()) {
    if (!found->is_string() || !is_kept_marker(found->get<std::string>())) {
      return invalid_argument(kLocalStorageDiskCommand, "note", "expected a marker text");
    }
    note = found->get<std::string>();
  }
  std::optional<double> limit;
  if (const auto found = args.find("onlyIfFreeBelow"); found != args.end()) {
    if (!found->is_number() || found->get<double>() < 0) {
      return invalid_argument(kLocalStorageDiskCommand, "onlyIfFreeBelow",
                              "expected a number of bytes");
    }
    limit = found->get<double>();
  }

  if (data_directory.empty()) return fail("local_storage_disk: the host has no data folder");
  const KeptMarkerFile marker(data_directory + "/" + kKeptMarkerFileName);
  const std::optional<std::uint64_t> free = free_bytes_under(data_directory);
  const std::optional<std::string> before = marker.read();
  nlohmann::json answer = {
      {"freeBytes", free ? nlohmann::json(*free) : nlohmann::json(nullptr)},
      {"found", before ? nlohmann::json(*before) : nlohmann::json(nullptr)},
      {"noted", false},
  };
  // Without knowing the room there is no sign of a full disk. A marker that already tells of
  // writes at risk keeps the time of the first of them.
  const bool at_risk_noted = before && !marker_says_kept(*before);
  // A note without a limit is written whatever the room. With a limit of 1000 and 400 bytes free
  // it goes over a missing or kept marker, but not over one at risk; with 1000 free it is not
  // written, since the comparison is strict.
  const bool wanted =
      note && (!limit || (free && static_cast<double>(*free) < *limit && !at_risk_noted));
  if (wanted) {
    if (auto written = marker.write(*note); written) {
      answer["noted"] = true;
    } else {
      // A failed write still gives a successful answer, so the page also gets the figures.
      answer["noteFailure"] = written.error();
    }
  }
  return Payload{std::move(answer)};
}

}  // namespace fenwara::app
