#include "core/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

Failure os_failure(const std::string& what, const std::string& path, int error) {
  return fail("failed to " + what + " " + path + ": " + std::strerror(error));
}

std::string random_suffix() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix.push_back(kAlphabet[pick(device)]);
  return suffix;
}

// Removes the temporary file unless the rename has consumed it.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

Result<void> write_file_atomically(const std::string& path, std::span<const unsigned char> data) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return fail("path is not absolute: " + path);
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);

  struct stat old_state {};
  const bool replacing = ::stat(path.c_str(), &old_state) == 0;
  if (replacing && S_ISDIR(old_state.st_mode)) return fail("is a directory: " + path);

  // O_EXCL with a random name instead of mkstemp: mkstemp forces mode 0600, while a new file
  // should get the usual 0666 less the umask.
  UniqueFd fd;
  std::string temp_path;
  for (int attempt = 0; attempt < 16 && !fd.valid(); ++attempt) {
    temp_path = folder + "/." + name + "." + random_suffix() + ".tmp";
    fd.reset(::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return os_failure("create a file in", folder, errno);
  }
  if (!fd.valid()) return fail("failed to create a temporary file in " + folder);
  TempFile temp(temp_path);

  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd.get(), data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return os_failure("write", path, n < 0 ? errno : ENOSPC);
    written += static_cast<std::size_t>(n);
  }
  if (replacing && ::fchmod(fd.get(), old_state.st_mode & 07777) != 0) {
    return os_failure("keep the permissions of", path, errno);
  }
  if (::fsync(fd.get()) != 0) return os_failure("flush", path, errno);
  if (fd.close_checked() != 0) return os_failure("close", path, errno);
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return os_failure("replace", path, errno);
  temp.release();

  // The rename itself lives in the folder; without this a crash could bring the old name back.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return {};
}

}  // namespace fenwara
