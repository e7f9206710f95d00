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

namespace fenwara {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fenwara-write-XXXXXX";
    folder_ = fs::canonical(mkdtemp(pattern));
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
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

  fs::path folder_;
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
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) (void)write(target, i % 2 == 0 ? new_content : old_content);
    }
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      kill(child, SIGSTOP);
      waitpid(child, nullptr, WUNTRACED);
      std::vector<fs::path> temporary;
      for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path() != target) temporary.push_back(entry.path());
      }
      if (temporary.empty()) break;
      ++named_while_stopped;
      for (const fs::path& path : temporary) {
        const std::string content = read(path);
        EXPECT_TRUE(content == old_content || content == new_content)
            << path << " holds " << content.size() << " bytes: a kill now would leave it torn";
      }
      kill(child, SIGCONT);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(entries(), 1u) << "round " << round << ": a temporary file was left behind";
    const std::string content = read(target);
    EXPECT_TRUE(content == old_content || content == new_content)
        << "round " << round << ": the target holds " << content.size() << " torn bytes";
  }
  EXPECT_LE(named_while_stopped, kRounds / 4)
      << "temporary names exist for much of the save, not just before the rename";
}

}  // namespace
}  // namespace fenwara
