#pragma once

#include <string>

#include "base/result.h"
#include "core/gobject_ptr.h"

namespace fenwara {

// Every window of the program is a process of its own, and all of them keep their state in the
// same data folder. Each holds a read lock on one file there for as long as it runs; the lock
// ends with the process however it ends (a kill too), so the file tells at any time whether other
// windows use the folder. Open file description locks: two locks taken in one process conflict
// as two processes' do, and the file is opened close-on-exec, so no child process (the web view's
// among them) keeps a lock past the window's end.
class InstanceLock {
 public:
  // Takes the lock on the file at `path`, made (with its folder) when missing; anything but a
  // regular file with one link at that name is replaced (see own_file.h).
  static Result<InstanceLock> take(const std::string& path);

  // Whether a lock other than this one is held on the file: another window is open.
  Result<bool> others_present() const;

 private:
  explicit InstanceLock(UniqueFd fd) : fd_(std::move(fd)) {}

  UniqueFd fd_;
};

}  // namespace fenwara
