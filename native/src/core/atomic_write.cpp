#include "core/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

Failure os_failure(const std::string& what, const std::string& path, int error) {
  return fail("failed to " + what + " " + path + ": " + std::strerror(error));
}

constexpr std::string_view kTemporaryMark = ".fenwara-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kRandomLength = 8;
constexpr std::size_t kMaxNameBytes = NAME_MAX;

bool is_random_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The target's name cut to `bytes`, never inside a UTF-8 sequence.
std::string_view name_prefix(std::string_view name, std::size_t bytes) {
  if (name.size() <= bytes) return name;
  while (bytes > 0 && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80) --bytes;
  return name.substr(0, bytes);
}

std::string temporary_name(const std::string& name) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
  const std::size_t fixed = 1 + kTemporaryMark.size() + kRandomLength + kTemporaryEnd.size();
  std::string temporary(".");
  temporary.append(name_prefix(name, kMaxNameBytes - fixed)).append(kTemporaryMark);
  for (std::size_t i = 0; i < kRandomLength; ++i) temporary.push_back(kAlphabet[pick(device)]);
  temporary.append(kTemporaryEnd);
  return temporary;
}

struct DirClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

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

bool is_temporary_name(std::string_view name) {
  const std::size_t tail = kTemporaryMark.size() + kRandomLength + kTemporaryEnd.size();
  if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(kTemporaryEnd)) {
    return false;
  }
  const std::string_view ending = name.substr(name.size() - tail);
  const std::string_view random = ending.substr(kTemporaryMark.size(), kRandomLength);
  return ending.starts_with(kTemporaryMark) &&
         std::all_of(random.begin(), random.end(), is_random_character);
}

void remove_stale_temporaries(int folder) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  std::unique_ptr<DIR, DirClose> dir(::fdopendir(listing));
  if (!dir) {
    ::close(listing);
    return;
  }
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!is_temporary_name(entry->d_name)) continue;
    struct stat state {};
    if (::fstatat(listing, entry->d_name, &state, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(state.st_mode)) continue;
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::seconds(state.st_mtim.tv_sec) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(state.st_mtim.tv_nsec)));
    if (now - changed >= kStaleTemporaryAge) ::unlinkat(listing, entry->d_name, 0);
  }
}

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
  // What an earlier save killed at the wrong instant left here.
  remove_stale_temporaries(folder);
  return {};
}

}  // namespace fenwara
