#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fenwara::http_client {

// Returns the value of an environment variable, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

struct ProxyChoice {
  std::string proxy;     // empty: connect directly
  std::string no_proxy;  // hosts that bypass the proxy, in NO_PROXY syntax
};

// Picks the proxy for one request from HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY (upper
// case first, then lower case). Under CGI (REQUEST_METHOD set) the HTTP_PROXY variables are
// ignored because a client's "Proxy:" request header arrives there as HTTP_PROXY.
ProxyChoice choose_proxy(std::string_view scheme, const EnvironmentLookup& lookup);

ProxyChoice proxy_from_environment(std::string_view scheme);

}  // namespace fenwara::http_client
