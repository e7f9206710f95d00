#include "core/own_file.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fenwara {
namespace {

Failure failure(const char* what, const std::string& path, int error) {
  return fail(std::string(what) + " " + path + ": " + std::strerror(error));
}

std::string random_letters() {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string letters(8, 'a');
  for (char& letter : letters) {
    letter = kLetters[g_random_int_range(0, static_cast<gint32>(kLetters.size()))];
  }
  return letters;
}

// The fresh file's name until it is renamed into place; removed unless it gets there.
class PendingName {
 public:
  explicit PendingName(std::string path) : path_(std::move(path)) {}
  PendingName(const PendingName&) = delete;
  PendingName& operator=(const PendingName&) = delete;
  ~PendingName() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void placed() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

Result<OwnFileOpening> open_own_file(const std::string& path, int access) {
  // O_NONBLOCK: a FIFO opens at once (or refuses), and is then told apart by fstat.
  UniqueFd fd(::open(path.c_str(), access | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    const int error = errno;
    if (error == ENOENT) return OwnFileOpening{OwnFileFound::nothing, {}};
    // A symbolic link (ELOOP), a folder opened for writing (EISDIR), a FIFO without a reader or
    // a socket (ENXIO), a device without its driver (ENODEV).
    if (error == ELOOP || error == EISDIR || error == ENXIO || error == ENODEV) {
      return OwnFileOpening{OwnFileFound::other, {}};
    }
    return failure("cannot open", path, error);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure("cannot examine", path, errno);
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return OwnFileOpening{OwnFileFound::other, {}};
  return OwnFileOpening{OwnFileFound::file, std::move(fd)};
}

Result<UniqueFd> replace_with_own_file(const std::string& path, int access,
                                       std::string_view content) {
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  GCharPtr name(g_path_get_basename(path.c_str()));
  g_mkdir_with_parents(folder.get(), 0700);

  const std::string fresh_path =
      std::string(folder.get()) + "/." + name.get() + ".new-" + random_letters();
  const int create = (access == O_RDONLY ? O_RDWR : access) | O_CREAT | O_EXCL;
  UniqueFd fd(::open(fresh_path.c_str(), create | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  // Named after the file it is to become: the passing name means nothing to the user.
  if (!fd.valid()) return failure("cannot make", path, errno);
  PendingName fresh(fresh_path);
  if (!content.empty()) {
    const ssize_t put = ::pwrite(fd.get(), content.data(), content.size(), 0);
    if (put < 0) return failure("cannot write", fresh_path, errno);
    if (put != static_cast<ssize_t>(content.size())) return fail("short write to " + fresh_path);
  }
  if (::fdatasync(fd.get()) != 0) return failure("cannot flush", fresh_path, errno);

  if (::rename(fresh_path.c_str(), path.c_str()) != 0) {
    // Only a folder withstands being renamed over; it goes aside whole, under a name of its own.
    if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) {
      return failure("cannot put a new file at", path, errno);
    }
    const std::string aside = path + ".aside-" + random_letters();
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
      return failure("cannot put aside", path, errno);
    }
    if (::rename(fresh_path.c_str(), path.c_str()) != 0) {
      return failure("cannot put a new file at", path, errno);
    }
  }
  fresh.placed();
  // The new name outlives a crash as well.
  UniqueFd folder_fd(::open(folder.get(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_fd.valid()) ::fsync(folder_fd.get());
  return fd;
}

Result<UniqueFd> claim_own_file(const std::string& path, int access, std::string_view content) {
  auto opened = open_own_file(path, access);
  if (!opened) return opened.failure();
  if (opened.value().found == OwnFileFound::file) return std::move(opened.value().fd);
  return replace_with_own_file(path, access, content);
}

}  // namespace fenwara
