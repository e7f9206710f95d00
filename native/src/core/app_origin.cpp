/*
 * Builds addresses on the application's own origin and decides, from the parsed parts of an
 * address, whether it belongs there.
 */
#include "core/app_origin.h"

#include <glib.h>

namespace fenwara {

std::string app_url(std::string_view path) {
  std::string url = std::string(kAppScheme) + "://" + std::string(kAppHost);
  if (path.empty() || path.front() != '/') url += "/";
  return url + std::string(path);
}

bool is_app_origin(std::string_view uri) {
  const std::string text(uri);
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  // Text that does not parse as an address is never the own origin.
  if (parsed == nullptr) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  return scheme != nullptr && host != nullptr && kAppScheme == scheme && kAppHost == host &&
         g_uri_get_port(parsed) == -1 && g_uri_get_userinfo(parsed) == nullptr;
}

bool navigation_allowed(std::string_view uri) {
  return is_app_origin(uri) || uri == "about:blank" || uri == "about:srcdoc";
}

}  // namespace fenwara
