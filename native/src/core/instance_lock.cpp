#include "core/instance_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "core/own_file.h"

namespace fenwara {
namespace {

struct flock whole_file(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  return range;
}

}  // namespace

Result<InstanceLock> InstanceLock::take(const std::string& path) {
  // Reading is all a read lock needs, so a file made before the folder turned read-only serves.
  auto claimed = claim_own_file(path, O_RDONLY, {});
  if (!claimed) return claimed.failure();
  UniqueFd fd = std::move(claimed.value());
  struct flock range = whole_file(F_RDLCK);
  if (::fcntl(fd.get(), F_OFD_SETLK, &range) != 0) {
    return fail("cannot lock " + path + ": " + std::strerror(errno));
  }
  return InstanceLock(std::move(fd));
}

Result<bool> InstanceLock::others_present() const {
  // A write lock would conflict with any other window's read lock, and never with our own.
  struct flock range = whole_file(F_WRLCK);
  if (::fcntl(fd_.get(), F_OFD_GETLK, &range) != 0) {
    return fail(std::string("cannot test the lock: ") + std::strerror(errno));
  }
  return range.l_type != F_UNLCK;
}

}  // namespace fenwara
