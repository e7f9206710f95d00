/*
 * Decides which file a requested path means and whether it may be touched. The steps build on each
 * other: canonical_path settles the real location, FileScope::allows judges that text, and
 * open_checked_target pins the folder so that the judgement still holds when the file is opened.
 * The scope compares plain strings, so it must be given canonical paths.
 */
#include "core/file_scope.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct RealPath {
  std::string path;
  int error = 0;
};

RealPath real_path(const std::string& path) {
  std::unique_ptr<char, GFree> resolved(realpath(path.c_str(), nullptr));
  // errno has to be taken here, before another library call can overwrite it.
  if (!resolved) return {{}, errno};
  return {resolved.get(), 0};
}

}  // namespace

Result<std::string> percent_decode_strict(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: in "%41" the last index is 2, which is below the size
    // 3, and 4 * 16 + 1 gives "A". A cut-off "%4" fails.
    const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
    if (high < 0 || low < 0) return fail("bad percent-escape in " + std::string(text));
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

Result<std::string> canonical_path(std::string_view path) {
  // The C calls below stop at a NUL, so they would resolve a shorter path than the one given.
  if (path.find('\0') != std::string_view::npos) return fail("path contains a NUL byte");
  if (path.empty() || path.front() != '/') return fail("path is not absolute");
  const std::string whole(path);
  const RealPath resolved = real_path(whole);
  if (resolved.error == 0) return resolved.path;
  // Only ENOENT leads on to the parent; a folder that may not be searched or a loop of links is an
  // error at once.
  if (resolved.error != ENOENT)
    return fail(std::string(path) + ": " + std::strerror(resolved.error));

  // Not there yet: resolve the folder and keep the last name as it is.
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  const auto slash = trimmed.rfind('/');
  const std::string_view name = trimmed.substr(slash + 1);
  // A missing last name of "." or ".." names no new file, and keeping it would leave the result
  // uncanonical.
  if (name.empty() || name == "." || name == "..") {
    return fail(std::string(path) + ": No such file or directory");
  }
  const std::string parent(slash == 0 ? std::string_view("/") : trimmed.substr(0, slash));
  const RealPath folder = real_path(parent);
  if (folder.error != 0) return fail(std::string(path) + ": " + std::strerror(folder.error));
  // Only the last name may be missing. If /home/u/out links to /data, "/home/u/out/new.txt"
  // becomes "/data/new.txt"; under the root the prefix is empty, which avoids "//new.txt".
  return (folder.path == "/" ? "" : folder.path) + "/" + std::string(name);
}

Result<CheckedTarget> open_checked_target(const std::string& canonical) {
  const auto slash = canonical.rfind('/');
  if (slash == std::string::npos || slash + 1 == canonical.size()) {
    return fail("not a path to a file: " + canonical);
  }
  const std::string folder = slash == 0 ? "/" : canonical.substr(0, slash);
  UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(folder + ": " + std::strerror(errno));
  // The kernel's own account of where the descriptor points, symbolic links resolved.
  const std::string link = "/proc/self/fd/" + std::to_string(fd.get());
  char real[PATH_MAX + 1];
  const ssize_t length = ::readlink(link.c_str(), real, sizeof real);
  // readlink cuts a long result silently, so a full buffer counts as a failure. The length must be
  // passed on because no NUL is written.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof real ||
      std::string_view(real, static_cast<std::size_t>(length)) != folder) {
    return fail(folder + ": the folder changed after it was checked");
  }
  return CheckedTarget{std::move(fd), canonical.substr(slash + 1), canonical};
}

FileScope::FileScope(std::string_view home_directory) {
  // If home cannot be resolved, the given spelling stays in use for the rules.
  auto resolved = canonical_path(home_directory);
  home_ = resolved.ok() ? resolved.value() : std::string(home_directory);
}

void FileScope::add_picked(std::string_view path) {
  if (auto resolved = canonical_path(path); resolved.ok()) picked_.insert(resolved.value());
}

bool FileScope::allows(std::string_view canonical, const std::vector<ScopeRule>& rules) const {
  // A picked path matches only as a whole, so picking a folder does not by itself admit the files
  // in it.
  return picked_.contains(canonical) || path_allowed(rules, canonical, home_);
}

}  // namespace fenwara
