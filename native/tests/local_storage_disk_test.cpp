// The marker file that outlives a full disk under the local storage, and the command that tells
// the page the disk's room and notes the marker: in a temporary folder, and on a small file system
// filled to the last block where the test may mount one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/local_storage_disk.h"
#include "app/other_windows.h"
#include "core/gobject_ptr.h"
#include "core/instance_lock.h"
#include "core/kept_marker_file.h"
#include "support/temporary_folder.h"

namespace fenwara {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::file_contents;
using test_support::TemporaryFolder;

constexpr const char* kKept = "kept   2025-01-31T08:15:00.000Z";
constexpr const char* kUnkept = "unkept 2025-01-31T08:16:30.250Z";
constexpr const char* kUnsure = "unsure 2025-02-01T00:00:00.000Z";

void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST(KeptMarkerText, IsAStateWordAndAnIsoTimeOfOneLength) {
  for (const char* text : {kKept, kUnkept, kUnsure}) EXPECT_TRUE(is_kept_marker(text)) << text;
  for (const char* text : {
           "",
           "kept 2025-01-31T08:15:00.000Z",             // state word not padded
           "KEPT   2025-01-31T08:15:00.000Z",           // other case
           "lost   2025-01-31T08:15:00.000Z",           // no such state
           "kept   2025-01-31T08:15:00Z",               // no milliseconds
           "kept   2025-01-31 08:15:00.000Z",           // a blank for the T
           "kept   +10000-01-31T08:15:00.000Z",         // a year past 9999
           "kept   2025-01-31T08:15:00.000Z\n",         // a line break more
           "kept   ../../../../../../tmp/elsewhere/x",  // a path
       }) {
    EXPECT_FALSE(is_kept_marker(text)) << '"' << text << '"';
  }
}

using KeptMarker = TemporaryFolder;

TEST_F(KeptMarker, IsMadeWithItsFolderAndThenOverwrittenInPlace) {
  const fs::path path = folder_ / "data" / "com.example" / "local-storage-kept";
  const KeptMarkerFile marker(path.string());
  EXPECT_EQ(marker.read(), std::nullopt);

  ASSERT_TRUE(marker.write(kKept));
  EXPECT_EQ(file_contents(path), kKept);
  EXPECT_EQ(marker.read(), kKept);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const ino_t made = inode_of(path);
  for (const char* text : {kUnkept, kUnsure, kKept}) {
    ASSERT_TRUE(marker.write(text));
    EXPECT_EQ(marker.read(), text);
    EXPECT_EQ(fs::file_size(path), kKeptMarkerLength);
    // The same file: no temporary file renamed over it.
    EXPECT_EQ(inode_of(path), made);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(KeptMarker, AShortLongerOrForeignFileReadsAsNoneAndIsWrittenWhole) {
  const fs::path path = folder_ / "local-storage-kept";
  const KeptMarkerFile marker(path.string());
  for (const std::string& found : {std::string(kKept).substr(0, 20), std::string(),
                                   std::string(kUnkept) + "x", std::string(31, 'x')}) {
    put(path, found);
    EXPECT_EQ(marker.read(), std::nullopt) << '"' << found << '"';
    ASSERT_TRUE(marker.write(kUnkept));
    EXPECT_EQ(file_contents(path), kUnkept) << "after \"" << found << '"';
  }
}

TEST_F(KeptMarker, RefusesATextThatIsNoMarker) {
  const fs::path path = folder_ / "local-storage-kept";
  const KeptMarkerFile marker(path.string());
  EXPECT_FALSE(marker.write("kept"));
  EXPECT_FALSE(fs::exists(path));
}

// Whatever stands at the marker's name is never waited on, followed or written through: it reads
// as no marker, and a note puts a fresh marker in its place (a folder is put aside whole).
TEST_F(KeptMarker, AnythingButARegularFileWithOneLinkIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& other)> put;
    std::function<void(const fs::path& folder, const fs::path& other)> untouched;
  };
  UniqueFd reader;
  const auto precious = [](const fs::path&, const fs::path& other) {
    EXPECT_EQ(file_contents(other), "precious");
    EXPECT_EQ(fs::hard_link_count(other), 1u);
  };
  const std::vector<Case> cases = {
      {"FIFO",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       nullptr},
      {"FIFO that a reader holds open",
       [&](const fs::path& at, const fs::path&) {
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
         reader.reset(::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
         ASSERT_TRUE(reader.valid());
       },
       nullptr},
      {"hard link to another file",
       [](const fs::path& at, const fs::path& other) {
         put(other, "precious");
         fs::create_hard_link(other, at);
       },
       precious},
      {"hard link to another marker",
       [](const fs::path& at, const fs::path& other) {
         put(other, kKept);
         fs::create_hard_link(other, at);
       },
       [](const fs::path&, const fs::path& other) { EXPECT_EQ(file_contents(other), kKept); }},
      {"symbolic link to another file",
       [](const fs::path& at, const fs::path& other) {
         put(other, "precious");
         fs::create_symlink(other, at);
       },
       precious},
      {"symbolic link to nothing",
       [](const fs::path& at, const fs::path& other) { fs::create_symlink(other, at); },
       [](const fs::path&, const fs::path& other) {
         EXPECT_FALSE(fs::exists(fs::symlink_status(other)));
       }},
      {"folder",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         put(at / "inside", "precious");
       },
       [](const fs::path& folder, const fs::path&) {
         std::vector<fs::path> aside;
         for (const auto& entry : fs::directory_iterator(folder)) {
           if (entry.path().filename().string().starts_with("local-storage-kept.aside-")) {
             aside.push_back(entry.path());
           }
         }
         ASSERT_EQ(aside.size(), 1u);
         EXPECT_EQ(file_contents(aside[0] / "inside"), "precious");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    fs::create_directory(folder);
    const fs::path path = folder / "local-storage-kept";
    const fs::path other = folder / "other";
    c.put(path, other);
    const KeptMarkerFile marker(path.string());

    EXPECT_EQ(marker.read(), std::nullopt);
    ASSERT_TRUE(marker.write(kUnkept));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(fs::hard_link_count(path), 1u);
    EXPECT_EQ(file_contents(path), kUnkept);
    EXPECT_EQ(marker.read(), kUnkept);
    if (c.untouched) c.untouched(folder, other);
    // No fresh file is left under its passing name.
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".local-storage-kept"))
          << entry.path();
    }
    reader.reset();
  }
}

using LocalStorageDisk = TemporaryFolder;

Answer disk_call(const json& args, const std::string& data_directory) {
  return app::local_storage_disk(args, data_directory);
}

TEST_F(LocalStorageDisk, TellsTheFreeBytesAndTheMarkerFoundBeforeItsNote) {
  const std::string data = (folder_ / "data").string();
  const fs::path file = fs::path(data) / app::kKeptMarkerFileName;

  // First call of a first start: no folder, no marker yet.
  Answer first = disk_call({{"note", kKept}}, data);
  ASSERT_TRUE(first.ok()) << first.error();
  json answer = std::get<json>(first.value());
  ASSERT_TRUE(answer["freeBytes"].is_number_unsigned()) << answer;
  struct statvfs disk {};
  ASSERT_EQ(::statvfs(folder_.c_str(), &disk), 0);
  const double free = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize);
  // Other programs write to the same disk meanwhile.
  EXPECT_NEAR(answer["freeBytes"].get<double>(), free, 64.0 * 1024 * 1024);
  EXPECT_EQ(answer["found"], nullptr);
  EXPECT_EQ(answer["noted"], true);
  EXPECT_EQ(file_contents(file), kKept);

  answer = std::get<json>(disk_call(json::object(), data).value());
  EXPECT_EQ(answer["found"], kKept);
  EXPECT_EQ(answer["noted"], false);

  answer = std::get<json>(disk_call({{"note", kUnsure}}, data).value());
  EXPECT_EQ(answer["found"], kKept);
  EXPECT_EQ(answer["noted"], true);
  EXPECT_EQ(file_contents(file), kUnsure);
  // Only its own file, whatever the page sends.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

TEST_F(LocalStorageDisk, NotesOnlyIfTheDiskHasLessRoomThanAsked) {
  const std::string data = folder_.string();
  const fs::path file = folder_ / app::kKeptMarkerFileName;
  ASSERT_TRUE(disk_call({{"note", kKept}}, data).ok());

  json answer =
      std::get<json>(disk_call({{"note", kUnsure}, {"onlyIfFreeBelow", 0}}, data).value());
  EXPECT_EQ(answer["noted"], false);
  EXPECT_EQ(file_contents(file), kKept);

  answer = std::get<json>(disk_call({{"note", kUnsure}, {"onlyIfFreeBelow", 1e18}}, data).value());
  EXPECT_EQ(answer["noted"], true);
  EXPECT_EQ(file_contents(file), kUnsure);

  // Writes at risk since the first time stay so; a later one does not move that time.
  for (const char* later : {"unsure 2025-02-01T00:00:09.000Z", "kept   2025-02-01T00:00:09.000Z"}) {
    answer = std::get<json>(disk_call({{"note", later}, {"onlyIfFreeBelow", 1e18}}, data).value());
    EXPECT_EQ(answer["noted"], false) << later;
    EXPECT_EQ(file_contents(file), kUnsure);
  }
  // Said without a condition, a note is put over any marker.
  answer = std::get<json>(disk_call({{"note", kUnkept}}, data).value());
  EXPECT_EQ(answer["found"], kUnsure);
  EXPECT_EQ(answer["noted"], true);
  EXPECT_EQ(file_contents(file), kUnkept);
}

TEST_F(LocalStorageDisk, RefusesArgumentsOfTheWrongShapeAndWritesNothing) {
  const std::string data = folder_.string();
  struct Case {
    const char* name;
    json args;
    const char* names;
  };
  const std::vector<Case> cases = {
      {"not an object", json::array({kKept}), "not an object"},
      {"note not a marker", {{"note", "kept"}}, "`note`"},
      {"note a path", {{"note", "../../elsewhere/local-storage-kept"}}, "`note`"},
      {"note a number", {{"note", 7}}, "`note`"},
      {"limit a text", {{"note", kKept}, {"onlyIfFreeBelow", "1000"}}, "`onlyIfFreeBelow`"},
      {"limit below zero", {{"note", kKept}, {"onlyIfFreeBelow", -1}}, "`onlyIfFreeBelow`"},
  };
  for (const Case& c : cases) {
    const Answer answer = disk_call(c.args, data);
    ASSERT_FALSE(answer.ok()) << c.name;
    EXPECT_NE(answer.error().find(c.names), std::string::npos) << answer.error();
    EXPECT_NE(answer.error().find("local_storage_disk"), std::string::npos) << answer.error();
  }
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_FALSE(disk_call({{"note", kKept}}, "").ok());
}

TEST_F(LocalStorageDisk, IsAnsweredByTheDispatcherAtOnceUnderItsExactNameOnly) {
  AsyncRuntime runtime(g_main_context_default());
  const app::CommandBodies bodies{.data_directory = folder_.string()};
  std::optional<Answer> answered;
  const auto call = [&](const std::string& name) {
    Invocation invocation;
    invocation.command = name;
    invocation.args = {{"note", kUnkept}};
    invocation.responder = Responder([&](Answer answer) { answered = std::move(answer); });
    return invocation;
  };
  for (const char* other : {"LOCAL_STORAGE_DISK", "local_storage_disk ", "local_storage_dis",
                            "plugin:local_storage_disk"}) {
    Invocation invocation = call(other);
    EXPECT_FALSE(app::dispatch_command(invocation, runtime, bodies)) << other;
    EXPECT_TRUE(static_cast<bool>(invocation.responder)) << "took over " << other;
  }
  Invocation invocation = call("local_storage_disk");
  ASSERT_TRUE(app::dispatch_command(invocation, runtime, bodies));
  // Answered before the dispatcher returns: nothing waits on the runtime.
  ASSERT_TRUE(answered.has_value());
  ASSERT_TRUE(answered->ok()) << answered->error();
  EXPECT_EQ(std::get<json>(answered->value())["noted"], true);
  EXPECT_EQ(file_contents(folder_ / app::kKeptMarkerFileName), kUnkept);
}

// A file system of a few blocks of its own mounted on the folder; skipped where the test cannot
// mount (it needs root).
class SmallDisk : public TemporaryFolder {
 protected:
  void SetUp() override {
    TemporaryFolder::SetUp();
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount(folder_.c_str());
    TemporaryFolder::TearDown();
  }

  bool mounted_ = false;
};

// Filled to the last block: the marker made while there was room takes every later note; one
// made only then cannot be, and says so.
class FullDisk : public SmallDisk {
 protected:
  void fill() {
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    ASSERT_EQ(app::free_bytes_under(folder_.string()), 0u);
  }
};

TEST_F(FullDisk, TheMarkerMadeWithRoomIsOverwrittenWhenTheDiskIsFull) {
  const std::string data = folder_.string();
  const fs::path file = folder_ / app::kKeptMarkerFileName;
  ASSERT_EQ(std::get<json>(disk_call({{"note", kKept}}, data).value())["noted"], true);
  fill();

  const json answer =
      std::get<json>(disk_call({{"note", kUnkept}, {"onlyIfFreeBelow", 4096}}, data).value());
  EXPECT_EQ(answer["freeBytes"], 0);
  EXPECT_EQ(answer["found"], kKept);
  EXPECT_EQ(answer["noted"], true) << answer;
  EXPECT_EQ(file_contents(file), kUnkept);
}

TEST_F(FullDisk, AMarkerNotMadeBeforeTheDiskFilledCannotBeNoted) {
  fill();
  const json answer = std::get<json>(disk_call({{"note", kUnkept}}, folder_.string()).value());
  EXPECT_EQ(answer["noted"], false);
  EXPECT_NE(answer["noteFailure"].get<std::string>().find("No space left on device"),
            std::string::npos)
      << answer;
}

// A read-only file system under the data folder: no marker can be kept there, and the note says
// why, whether a marker was made before or not. Root writes through a folder's mode bits, so only
// a read-only mount shows it.
class ReadOnlyDisk : public SmallDisk {
 protected:
  void make_read_only() {
    ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }
};

TEST_F(ReadOnlyDisk, NoMarkerCanBeNotedAndTheAnswerSaysWhy) {
  for (const bool made_before : {true, false}) {
    SCOPED_TRACE(made_before ? "marker made before" : "no marker");
    if (made_before) ASSERT_TRUE(disk_call({{"note", kKept}}, folder_.string()).ok());
    make_read_only();
    const json answer = std::get<json>(disk_call({{"note", kUnkept}}, folder_.string()).value());
    EXPECT_EQ(answer["noted"], false);
    EXPECT_NE(answer["noteFailure"].get<std::string>().find("Read-only file system"),
              std::string::npos)
        << answer;
    EXPECT_EQ(answer["found"], made_before ? json(kKept) : json(nullptr));
    ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    fs::remove(folder_ / app::kKeptMarkerFileName);
  }
}

// The windows' lock needs only to read its file: one made while the folder could be written
// serves on a read-only one, and none can be made there.
TEST_F(ReadOnlyDisk, TheWindowsLockHoldsWhereItsFileWasMadeBefore) {
  const std::string path = (folder_ / app::kInstanceLockFileName).string();
  { ASSERT_TRUE(InstanceLock::take(path)); }
  make_read_only();
  {
    auto first = InstanceLock::take(path);
    ASSERT_TRUE(first) << first.error();
    auto second = InstanceLock::take(path);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first.value().others_present().value(), true);
  }

  ASSERT_EQ(::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  fs::remove(path);
  make_read_only();
  const auto none = InstanceLock::take(path);
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().find("Read-only file system"), std::string::npos) << none.error();
}

}  // namespace
}  // namespace fenwara
