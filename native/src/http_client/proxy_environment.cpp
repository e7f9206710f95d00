/*
 * Chooses proxy settings by trying variable names in order through a lookup function, which keeps
 * the choice separate from the real environment. The scheme's own variables win over the general
 * ones.
 */
#include "http_client/proxy_environment.h"

#include <cstdlib>
#include <initializer_list>

namespace fenwara::http_client {

namespace {

std::string first_set(const EnvironmentLookup& lookup, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = lookup(name);
    // An empty variable counts as unset, so the search moves on to the next name.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

ProxyChoice choose_proxy(std::string_view scheme, const EnvironmentLookup& lookup) {
  ProxyChoice choice;
  if (scheme == "https") {
    choice.proxy = first_set(lookup, {"HTTPS_PROXY", "https_proxy"});
  } else if (scheme == "http" && lookup("REQUEST_METHOD") == nullptr) {
    choice.proxy = first_set(lookup, {"HTTP_PROXY", "http_proxy"});
  }
  // Also reached for http under CGI, where ALL_PROXY still applies.
  if (choice.proxy.empty()) choice.proxy = first_set(lookup, {"ALL_PROXY", "all_proxy"});
  choice.no_proxy = first_set(lookup, {"NO_PROXY", "no_proxy"});
  return choice;
}

ProxyChoice proxy_from_environment(std::string_view scheme) {
  return choose_proxy(scheme, [](const char* name) { return std::getenv(name); });
}

}  // namespace fenwara::http_client
