#pragma once

#include <string>
#include <string_view>

namespace fenwara {

// The embedded files are served under fenwara://localhost/. The scheme is registered as
// secure (the page needs crypto.randomUUID) and CORS-enabled (fetch and module imports).
inline constexpr std::string_view kAppScheme = "fenwara";
inline constexpr std::string_view kAppHost = "localhost";

std::string app_url(std::string_view path);

// True for addresses on the application's own origin.
bool is_app_origin(std::string_view uri);

// Where the web view may navigate: its own origin, and the empty documents frames start with.
bool navigation_allowed(std::string_view uri);

}  // namespace fenwara
