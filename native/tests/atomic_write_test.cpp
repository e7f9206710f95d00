#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/atomic_write.h"

namespace fenwara {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fenwara-write-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Result<void> write(const fs::path& path, const std::string& text) {
    return write_file_atomically(
        path.string(), {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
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

}  // namespace
}  // namespace fenwara
