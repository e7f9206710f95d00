/*
 * Decides whether a window may call a command, and whether a path or an address lies within a set
 * of scope rules. decide() looks through the denied grants, then the allowed ones, and collects
 * the scopes that come with them; path_allowed() and url_allowed() match a value against rules of
 * that form. Both stages refuse unless something allows, and a matching denial wins over any
 * allowance.
 */
#include "core/permissions.h"

#include <algorithm>

namespace fenwara {
namespace {

struct GlobToken {
  enum Kind { Literal, One, Star } kind;
  char literal;
  bool crosses_slash;
};

std::vector<GlobToken> tokenize(std::string_view pattern, GlobMode mode) {
  std::vector<GlobToken> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      tokens.push_back({GlobToken::Literal, pattern[++i], false});
    } else if (c == '*') {
      bool crosses = mode == GlobMode::Url;
      while (i + 1 < pattern.size() && pattern[i + 1] == '*') {
        crosses = true;
        ++i;
      }
      tokens.push_back({GlobToken::Star, 0, crosses});
    } else if (c == '?') {
      tokens.push_back({GlobToken::One, 0, mode == GlobMode::Url});
    } else {
      tokens.push_back({GlobToken::Literal, c, false});
    }
  }
  return tokens;
}

// Table-driven so no pattern can make matching take exponential time.
bool glob_match_at(std::string_view pattern, std::string_view text, GlobMode mode) {
  const std::vector<GlobToken> tokens = tokenize(pattern, mode);
  // next[j]: tokens after the current one match text[j..].
  std::vector<char> next(text.size() + 1, 0);
  next[text.size()] = 1;
  std::vector<char> current(text.size() + 1, 0);
  // Works from the last token to the first, one row per token. For "a*" on "ab" the row starts as
  // 0,0,1; the star turns it into 1,1,1 and the "a" into 1,0,0, and the leading 1 means that the
  // whole text matches. The cost is the number of tokens times the text length.
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const GlobToken& token = tokens[i];
    // At the end of the text only a star can still match, by taking nothing.
    current[text.size()] = token.kind == GlobToken::Star ? next[text.size()] : 0;
    for (std::size_t j = text.size(); j-- > 0;) {
      const char c = text[j];
      switch (token.kind) {
        case GlobToken::Literal:
          current[j] = c == token.literal && next[j + 1];
          break;
        case GlobToken::One:
          current[j] = (token.crosses_slash || c != '/') && next[j + 1];
          break;
        case GlobToken::Star:
          // The star either takes nothing (next[j]) or takes this character and stays in force
          // (current[j + 1]). The second case needs the entry to the right filled in already,
          // hence the descending j.
          current[j] = next[j] || ((token.crosses_slash || c != '/') && current[j + 1]);
          break;
      }
    }
    std::swap(current, next);
  }
  return next[0] != 0;
}

// A grant that lists no windows matches no caller.
bool grant_matches(const CommandGrant& grant, const CallOrigin& origin) {
  if (grant.local_only && !origin.local) return false;
  return std::any_of(grant.windows.begin(), grant.windows.end(), [&](const std::string& pattern) {
    return glob_match(pattern, origin.window_label, GlobMode::Path);
  });
}

// "plugin:opener|open_url" gives "opener". A key without the prefix gives an empty area.
std::string_view area_of(std::string_view command_key) {
  constexpr std::string_view prefix = "plugin:";
  if (command_key.substr(0, prefix.size()) != prefix) return {};
  command_key.remove_prefix(prefix.size());
  return command_key.substr(0, command_key.find('|'));
}

std::string expand_home(std::string_view pattern, std::string_view home) {
  constexpr std::string_view variable = "$HOME";
  if (pattern.substr(0, variable.size()) != variable) return std::string(pattern);
  return glob_escape(home) + std::string(pattern.substr(variable.size()));
}

// An allowing entry does not end the search, because a later rule may still deny; a denial ends it
// at once. No rules at all means no.
template <typename Matches>
bool scope_allows(const std::vector<ScopeRule>& rules, std::string_view kind, Matches matches) {
  bool allowed = false;
  for (const ScopeRule& rule : rules) {
    for (const ScopeEntry& entry : rule.deny) {
      if (entry.kind == kind && matches(entry.pattern)) return false;
    }
    for (const ScopeEntry& entry : rule.allow) {
      if (entry.kind == kind && matches(entry.pattern)) allowed = true;
    }
  }
  return allowed;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text, GlobMode mode) {
  return glob_match_at(pattern, text, mode);
}

std::string glob_escape(std::string_view literal) {
  std::string out;
  for (const char c : literal) {
    if (c == '*' || c == '?' || c == '\\' || c == '[' || c == ']') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool path_allowed(const std::vector<ScopeRule>& rules, std::string_view path,
                  std::string_view home) {
  return scope_allows(rules, "path", [&](const std::string& pattern) {
    return glob_match(expand_home(pattern, home), path, GlobMode::Path);
  });
}

bool url_allowed(const std::vector<ScopeRule>& rules, std::string_view url) {
  return scope_allows(rules, "url", [&](const std::string& pattern) {
    return glob_match(pattern, url, GlobMode::Url);
  });
}

PermissionDecision PermissionAuthority::decide(std::string_view command_key,
                                               const CallOrigin& origin) const {
  PermissionDecision decision;
  // Denials come first: a match returns the decision as it was made, refused and without scopes.
  if (const auto denied = tables_.denied_commands.find(command_key);
      denied != tables_.denied_commands.end()) {
    for (const CommandGrant& grant : denied->second) {
      if (grant_matches(grant, origin)) return decision;
    }
  }
  const auto allowed = tables_.allowed_commands.find(command_key);
  if (allowed == tables_.allowed_commands.end()) return decision;
  // The loop goes on after a match, since each matching grant may add a scope of its own. A grant
  // without a scope still allows the command but adds no rule.
  for (const CommandGrant& grant : allowed->second) {
    if (!grant_matches(grant, origin)) continue;
    decision.allowed = true;
    if (grant.scope_id) {
      if (const auto scope = tables_.command_scopes.find(*grant.scope_id);
          scope != tables_.command_scopes.end()) {
        decision.scopes.push_back(scope->second);
      }
    }
  }
  if (!decision.allowed) return decision;
  // The global scope is added only once a grant has allowed the command, so it never permits a
  // call by itself. Its deny entries do override what the grants' own scopes allow.
  if (const auto global = tables_.global_scopes.find(area_of(command_key));
      global != tables_.global_scopes.end()) {
    decision.scopes.push_back(global->second);
  }
  return decision;
}

}  // namespace fenwara
