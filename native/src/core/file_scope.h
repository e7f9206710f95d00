#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "core/gobject_ptr.h"
#include "core/permissions.h"

namespace fenwara {

// Strict percent-decoding for paths: a "%" not followed by two hex digits is an error.
Result<std::string> percent_decode_strict(std::string_view text);

// The path the file system would really reach: absolute only, no NUL byte, "." and ".." and
// symbolic links resolved. A path that does not exist yet is resolved through its parent, so
// a file about to be created is judged by the folder it will land in.
Result<std::string> canonical_path(std::string_view path);

// A checked path, opened: its folder is held as a descriptor and the file is reached by name
// relative to it, so swapping a folder on the way for a symbolic link after the check cannot
// move the access somewhere else.
struct CheckedTarget {
  UniqueFd folder;   // O_PATH descriptor of the folder the check saw
  std::string name;  // the file's name in that folder
  std::string path;  // the canonical path, for messages
};

// Opens the folder of a canonical path and confirms that the descriptor really is that folder
// (its path in /proc/self/fd). Fails when the folder is gone or is now somewhere else.
Result<CheckedTarget> open_checked_target(const std::string& canonical);

// What file access may reach: the scope rules of the permission policy, over the canonical
// home directory, plus the paths picked in a dialog during this run.
class FileScope {
 public:
  explicit FileScope(std::string_view home_directory);

  void add_picked(std::string_view path);
  bool allows(std::string_view canonical, const std::vector<ScopeRule>& rules) const;
  const std::string& home() const { return home_; }

 private:
  std::string home_;
  std::set<std::string, std::less<>> picked_;
};

}  // namespace fenwara
