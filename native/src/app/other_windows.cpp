/*
 * Tells the page whether other windows are present on the data folder's lock, and leaves a note
 * file so that a later start alone can still report past sharing. The lock test comes first, since
 * both the removal and the writing of the note depend on it.
 */
#include "app/other_windows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/own_file.h"

namespace fenwara::app {

Answer OtherWindows::answer(const nlohmann::json& args) {
  if (!args.is_object()) {
    return fail("invalid args for command `" + std::string(kOtherWindowsCommand) +
                "`: not an object");
  }
  bool at_start = false;
  if (const auto found = args.find("atStart"); found != args.end()) {
    if (!found->is_boolean()) {
      return invalid_argument(kOtherWindowsCommand, "atStart", "expected a boolean");
    }
    at_start = found->get<bool>();
  }

  // Empty means unknown. An empty optional equals neither true nor false, so the note is then
  // neither removed nor written.
  std::optional<bool> others;
  if (lock_) {
    if (auto present = lock_->others_present(); present) others = present.value();
  }
  bool shared_before = false;
  if (at_start && others == false) {
    struct stat info {};
    shared_before = ::lstat(note_path_.c_str(), &info) == 0;
    // Said once; whatever stands at the name is its own, never what it may lead to.
    if (shared_before) ::unlink(note_path_.c_str());
  }
  if (others == true && !noted_) {
    auto noted = claim_own_file(note_path_, O_RDONLY, {});
    // A failed claim leaves the flag false, so the next call that finds others tries again.
    noted_ = noted.ok();
    if (!noted) {
      std::fprintf(stderr, "fenwara: cannot note that windows share the data folder: %s\n",
                   noted.error().c_str());
    }
  }
  return Payload{nlohmann::json{
      {"others", others ? nlohmann::json(*others) : nlohmann::json(nullptr)},
      {"sharedBefore", shared_before},
  }};
}

}  // namespace fenwara::app
