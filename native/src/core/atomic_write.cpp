#include "core/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

Failure os_failure(const std::string& what, const std::string& path, int error) {
  return fail("failed to " + what + " " + path + ": " + std::strerror(error));
}

std::string temporary_name(const std::string& name) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix.push_back(kAlphabet[pick(device)]);
  return "." + name + "." + suffix + ".tmp";
}

// Removes a named temporary file unless the rename has consumed it.
class TemporaryName {
 public:
  explicit TemporaryName(int folder) : folder_(folder) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }
  void set(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  void release() { name_.clear(); }

 private:
  int folder_;
  std::string name_;
};

// The file's own permission bits must allow writing it. Root passes every access check, so a
// file with no write bit at all counts as read-only for it too.
bool is_writable(const CheckedTarget& target, const struct stat& state) {
  if ((state.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS) == 0;
}

// An unnamed file in the folder: nothing is left of it if the process dies before it is linked.
// Gives an invalid descriptor where the file system does not support it.
UniqueFd open_unnamed(int folder) {
  return UniqueFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

// Links the unnamed file into the folder under a fresh hidden name.
Result<void> link_unnamed(int fd, int folder, const std::string& name, TemporaryName& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = temporary_name(name);
    if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.set(std::move(candidate));
      return {};
    }
    if (errno != EEXIST) return os_failure("name the new content of", name, errno);
  }
  return fail("failed to name the new content of " + name);
}

// O_EXCL with a random name instead of mkstemp: mkstemp forces mode 0600, while a new file
// should get the usual 0666 less the umask.
Result<UniqueFd> create_named(int folder, const CheckedTarget& target, TemporaryName& temporary) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = temporary_name(target.name);
    UniqueFd fd(::openat(folder, candidate.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.valid()) {
      temporary.set(std::move(candidate));
      return fd;
    }
    if (errno != EEXIST) {
      return os_failure("create a file next to", target.path, errno);
    }
  }
  return fail("failed to create a temporary file next to " + target.path);
}

}  // namespace

Result<void> write_file_atomically(const CheckedTarget& target,
                                   std::span<const unsigned char> data) {
  const int folder = target.folder.get();
  const std::string& path = target.path;

  struct stat old_state {};
  const bool replacing =
      ::fstatat(folder, target.name.c_str(), &old_state, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing && S_ISDIR(old_state.st_mode)) return fail("is a directory: " + path);
  if (replacing && S_ISLNK(old_state.st_mode)) return fail("forbidden path: " + path);
  if (replacing && !is_writable(target, old_state)) {
    return fail("failed to write file at path: " + path + " with error: the file is read-only");
  }

  TemporaryName temporary(folder);
  UniqueFd fd = open_unnamed(folder);
  const bool unnamed = fd.valid();
  if (!unnamed) {
    auto created = create_named(folder, target, temporary);
    if (!created) return created.failure();
    fd = std::move(created).value();
  }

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
  if (unnamed) {
    // Named only now, just before the rename, so a crash while writing leaves nothing behind.
    if (auto linked = link_unnamed(fd.get(), folder, target.name, temporary); !linked) {
      return linked.failure();
    }
  }
  if (fd.close_checked() != 0) return os_failure("close", path, errno);
  if (::renameat(folder, temporary.name().c_str(), folder, target.name.c_str()) != 0) {
    return os_failure("replace", path, errno);
  }
  temporary.release();

  // The rename itself lives in the folder; without this a crash could bring the old name back.
  UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (readable.valid()) ::fsync(readable.get());
  return {};
}

}  // namespace fenwara
