/*
 * Keeps one folder path as the whole content of a small record file: note() overwrites it, read()
 * gives it back, and tidy_folder_in_background() clears such a folder of leftovers. Errors are
 * swallowed throughout, since a lost record costs no more than the tidying.
 */
#include "core/last_save_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <thread>

#include "core/atomic_write.h"
#include "core/gobject_ptr.h"

namespace fenwara {

void LastSaveFolder::note(const std::string& folder) {
  if (record_file_.empty() || folder == noted_) return;
  GCharPtr parent(g_path_get_dirname(record_file_.c_str()));
  g_mkdir_with_parents(parent.get(), 0700);
  UniqueFd fd(::open(record_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!fd.valid()) return;
  // noted_ moves on only after a full write, so a failed or short one is tried again at the next
  // note of the same folder.
  if (::write(fd.get(), folder.data(), folder.size()) == static_cast<ssize_t>(folder.size())) {
    noted_ = folder;
  }
}

std::optional<std::string> LastSaveFolder::read() const {
  if (record_file_.empty()) return std::nullopt;
  gchar* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(record_file_.c_str(), &text, &length, nullptr)) return std::nullopt;
  GCharPtr owned(text);
  std::string folder(text, length);
  // An empty record, as a kill right after the truncation leaves, counts as none; so does a
  // relative path, which would depend on the working directory.
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  return folder;
}

void tidy_folder_in_background(std::string folder) {
  std::thread([folder = std::move(folder)] {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) remove_stale_temporaries(fd.get());
  }).detach();
}

}  // namespace fenwara
