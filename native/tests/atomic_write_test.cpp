#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/atomic_write.h"
#include "core/fs_facility.h"
#include "core/last_save_folder.h"
#include "support/temporary_folder.h"

namespace fenwara {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public test_support::TemporaryFolder {
 protected:
  static std::string read(const fs::path& path) { return test_support::file_contents(path); }
  static Result<void> write(const fs::path& path, const std::string& text) {
    auto target = open_checked_target(path.string());
    if (!target) return target.failure();
    return write_file_atomically(
        target.value(), {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
  }
  // Only the target may be left in the folder: no temporary file survives.
  std::size_t entries() const {
    return std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
  }
  std::vector<fs::path> others_than(const fs::path& target) const {
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path() != target) others.push_back(entry.path());
    }
    return others;
  }
  // A child process that saves two contents in turn until it is killed.
  static pid_t saving_child(const fs::path& target, const std::string& one,
                            const std::string& other) {
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0;; ++i) (void)write(target, i % 2 == 0 ? one : other);
    }
    return child;
  }
  static void stop(pid_t child) {
    kill(child, SIGSTOP);
    waitpid(child, nullptr, WUNTRACED);
  }
  static void end(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // Sets the file's (or link's own) modification time to `age` ago.
  static void age_by(const fs::path& path, std::chrono::seconds age) {
    const auto then = std::chrono::system_clock::now() - age;
    const auto since_epoch = then.time_since_epoch();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - whole);
    const timespec time{whole.count(), static_cast<long>(rest.count())};
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
};

TEST_F(AtomicWrite, CreatesAFileWithTheUsualPermissions) {
  const mode_t mask = umask(022);
  umask(mask);
  const fs::path target = folder_ / "new.fenwara.json";
  ASSERT_TRUE(write(target, "{\"version\": 6}").ok());
  EXPECT_EQ(read(target), "{\"version\": 6}");
  struct stat state {};
  ASSERT_EQ(stat(target.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, ReplacesTheWholeContentAndKeepsThePermissions) {
  const fs::path target = folder_ / "project.json";
  std::ofstream(target) << "a much longer old content that must not leave a tail behind";
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(write(target, "short").ok());
  EXPECT_EQ(read(target), "short");
  struct stat state {};
  ASSERT_EQ(stat(target.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AFailedWriteLeavesTheOldFileIntact) {
  const fs::path target = folder_ / "report.pdf";
  std::ofstream(target) << "old report";
  // A file-size limit makes the write itself fail part-way, as a full disk would.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto result = write(target, std::string(64 * 1024, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("report.pdf"), std::string::npos) << result.error();
  EXPECT_EQ(read(target), "old report");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, RefusesToReplaceAFolderOrWriteIntoAMissingOne) {
  fs::create_directory(folder_ / "folder");
  EXPECT_FALSE(write(folder_ / "folder", "x").ok());
  EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
  EXPECT_FALSE(write(folder_ / "missing" / "file.json", "x").ok());
  EXPECT_EQ(entries(), 1u);
}

// A child process saves two contents in turn until it is killed at a random moment. The one
// moment a kill may leave a file behind is the instant between giving the finished content its
// temporary name and renaming it over the target (Linux cannot rename a nameless file), so the
// child is stopped first: a temporary name seen then must hold complete content, and the child
// goes on to another moment. A temporary file that exists while the bytes are written would be
// seen at nearly every stop.
TEST_F(AtomicWrite, AKilledSaveLeavesTheOldOrTheNewContentAndNoTemporaryFile) {
  const fs::path target = folder_ / "project.fenwara.json";
  const std::string old_content(4 * 1024 * 1024, 'o');
  const std::string new_content(4 * 1024 * 1024, 'n');
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(write(target, old_content).ok());
  const auto one_save = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> moment(0, 2 * one_save.count());

  constexpr int kRounds = 20;
  int named_while_stopped = 0;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(write(target, old_content).ok());
    const pid_t child = saving_child(target, new_content, old_content);
    ASSERT_GE(child, 0);
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      stop(child);
      const std::vector<fs::path> temporary = others_than(target);
      if (temporary.empty()) break;
      ++named_while_stopped;
      for (const fs::path& path : temporary) {
        const std::string content = read(path);
        EXPECT_TRUE(content == old_content || content == new_content)
            << path << " holds " << content.size() << " bytes: a kill now would leave it torn";
      }
      kill(child, SIGCONT);
    }
    end(child);
    EXPECT_EQ(entries(), 1u) << "round " << round << ": a temporary file was left behind";
    const std::string content = read(target);
    EXPECT_TRUE(content == old_content || content == new_content)
        << "round " << round << ": the target holds " << content.size() << " torn bytes";
  }
  EXPECT_LE(named_while_stopped, kRounds / 4)
      << "temporary names exist for much of the save, not just before the rename";
}

// The moment that the test above avoids, made to happen: the child is stopped at random moments
// until its finished content has its temporary name, and is killed there. The complete content is
// left under that name. A save soon after leaves the file, which might be a running save's; once
// it is a minute old, the next save into the folder removes it.
TEST_F(AtomicWrite, AFileLeftByAKillAtTheWorstMomentGoesWithALaterSave) {
  const fs::path target = folder_ / "project.fenwara.json";
  const std::string old_content(256 * 1024, 'o');
  const std::string new_content(256 * 1024, 'n');
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(write(target, old_content).ok());
  const auto one_save = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> moment(0, 2 * one_save.count());

  const pid_t child = saving_child(target, new_content, old_content);
  ASSERT_GE(child, 0);
  std::vector<fs::path> left;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (left.empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    stop(child);
    left = others_than(target);
    if (left.empty()) kill(child, SIGCONT);
  }
  end(child);
  ASSERT_EQ(left.size(), 1u) << "the save was never caught between naming and renaming";
  const std::string name = left[0].filename().string();
  EXPECT_TRUE(name.starts_with(".project.fenwara.json.fenwara-") && is_temporary_name(name))
      << name;
  const std::string content = read(left[0]);
  EXPECT_TRUE(content == old_content || content == new_content) << content.size() << " bytes";

  ASSERT_TRUE(write(target, old_content).ok());
  EXPECT_TRUE(fs::exists(left[0])) << "a file of a save that may still run was removed";
  age_by(left[0], kStaleTemporaryAge + std::chrono::seconds(1));
  ASSERT_TRUE(write(target, new_content).ok());
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(read(target), new_content);
}

struct FolderEntry {
  const char* name;
  enum Kind { kFile, kFolder, kLink } kind;
  int age_seconds;
  bool removed;
};

TEST_F(AtomicWrite, ASaveRemovesOnlyThisProgramsStaleTemporaryFilesFromItsFolder) {
  const FolderEntry entries[] = {
      {".project.fenwara.json.fenwara-k2j4h5g6.tmp", FolderEntry::kFile, 120, true},
      // Another file's, left in the same folder.
      {".report.pdf.fenwara-0a1b2c3d.tmp", FolderEntry::kFile, 61, true},
      // Young enough to belong to a save that is still running.
      {".project.fenwara.json.fenwara-k2j4h5g7.tmp", FolderEntry::kFile, 10, false},
      // Other programs' names, and things that are no file.
      {".project.fenwara.json.k2j4h5g6.tmp", FolderEntry::kFile, 120, false},
      {"project.fenwara.json.fenwara-k2j4h5g6.tmp", FolderEntry::kFile, 120, false},
      {".project.fenwara-K2J4H5G6.tmp", FolderEntry::kFile, 120, false},
      {".project.fenwara-k2j4h5g.tmp", FolderEntry::kFile, 120, false},
      {".project.fenwara-k2j4h5g6.tmp~", FolderEntry::kFile, 120, false},
      {".fenwara-k2j4h5g6.tmp", FolderEntry::kFile, 120, false},
      {".kept.fenwara-k2j4h5g6.tmp", FolderEntry::kFolder, 120, false},
      {".link.fenwara-k2j4h5g6.tmp", FolderEntry::kLink, 120, false},
  };
  const fs::path outside = folder_ / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "linked") << "linked";
  for (const FolderEntry& entry : entries) {
    const fs::path path = folder_ / entry.name;
    if (entry.kind == FolderEntry::kFile) std::ofstream(path) << "complete content";
    if (entry.kind == FolderEntry::kFolder) fs::create_directory(path);
    if (entry.kind == FolderEntry::kLink) fs::create_symlink(outside / "linked", path);
    age_by(path, std::chrono::seconds(entry.age_seconds));
  }
  age_by(outside / "linked", std::chrono::seconds(120));

  ASSERT_TRUE(write(folder_ / "project.fenwara.json", "saved").ok());
  for (const FolderEntry& entry : entries) {
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ / entry.name)), !entry.removed) << entry.name;
  }
  EXPECT_EQ(read(outside / "linked"), "linked");
}

// Near the longest name a file can have, the temporary name is shortened to fit, never inside a
// character.
TEST_F(AtomicWrite, SavesUnderTheLongestNames) {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "\u82AC";  // three bytes each
  name += ".json";                                // 254 bytes in all
  ASSERT_TRUE(write(folder_ / name, "long").ok());
  EXPECT_EQ(read(folder_ / name), "long");
  EXPECT_EQ(entries(), 1u);
}

// The start after a killed save: the folder the last save went into is remembered, and the next
// file access tidies it as soon as it exists.
TEST_F(AtomicWrite, TheNextStartTidiesTheFolderOfTheLastSave) {
  const fs::path record = folder_ / "data" / "last-save-folder";
  const fs::path projects = folder_ / "projects";
  fs::create_directory(projects);
  auto scope = std::make_shared<FileScope>(folder_.string());
  const std::string saved = (projects / "a.fenwara.json").string();
  scope->add_picked(saved);
  {
    FsFacility run(scope, LastSaveFolder(record.string()));
    Invocation save;
    save.has_body = true;
    save.body = {'{', '}'};
    save.headers = {{"path", saved}, {"options", "{}"}};
    ASSERT_TRUE(run.write("write_text_file", save, {}).ok());
  }
  EXPECT_EQ(LastSaveFolder(record.string()).read(), projects.string());

  const fs::path stale = projects / ".a.fenwara.json.fenwara-abcdefgh.tmp";
  const fs::path young = projects / ".a.fenwara.json.fenwara-ijklmnop.tmp";
  std::ofstream(stale) << "{}";
  std::ofstream(young) << "{}";
  age_by(stale, kStaleTemporaryAge + std::chrono::seconds(5));
  const FsFacility next_start(scope, LastSaveFolder(record.string()));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(stale) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(young));
}

}  // namespace
}  // namespace fenwara
