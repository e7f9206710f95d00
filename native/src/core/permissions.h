#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenwara {

// "path" entries are globs over file paths ("$HOME" stands for the home directory),
// "url" entries globs over addresses.
struct ScopeEntry {
  std::string kind;
  std::string pattern;
};

struct ScopeRule {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;
};

struct CommandGrant {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool local_only = true;
  std::optional<std::uint32_t> scope_id;
};

using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct PermissionTables {
  GrantTable allowed_commands;
  GrantTable denied_commands;
  std::map<std::uint32_t, ScopeRule> command_scopes;
  std::map<std::string, ScopeRule, std::less<>> global_scopes;
};

// Who is calling: the window's label, the web view's label, and whether the page came from
// the embedded files.
struct CallOrigin {
  std::string window_label;
  std::string webview_label;
  bool local = false;
};

struct PermissionDecision {
  bool allowed = false;
  // The command scopes of the matching grants, then the facility's global scope.
  std::vector<ScopeRule> scopes;
};

class PermissionAuthority {
 public:
  explicit PermissionAuthority(PermissionTables tables) : tables_(std::move(tables)) {}

  // `command_key` is "plugin:<area>|<command>", exactly as the page sent it.
  PermissionDecision decide(std::string_view command_key, const CallOrigin& origin) const;
  const PermissionTables& tables() const { return tables_; }

 private:
  PermissionTables tables_;
};

enum class GlobMode {
  // "*" and "?" stop at "/", "**" crosses it.
  Path,
  // "*" matches anything.
  Url,
};

// Glob match over the whole text; "\" escapes the next character.
bool glob_match(std::string_view pattern, std::string_view text, GlobMode mode);

// Backslash-escapes glob characters so a literal (a home directory) can be put into a pattern.
std::string glob_escape(std::string_view literal);

// True when a "path" entry of the rules allows the path and none denies it. "$HOME" at the
// start of a pattern stands for `home`.
bool path_allowed(const std::vector<ScopeRule>& rules, std::string_view path,
                  std::string_view home);

// The same for "url" entries and an address.
bool url_allowed(const std::vector<ScopeRule>& rules, std::string_view url);

}  // namespace fenwara
