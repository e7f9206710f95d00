#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "http_client/curl_handles.h"

namespace fenwara::http_client {

inline constexpr std::chrono::milliseconds kTotalTimeout{30'000};
inline constexpr int kMaxRedirects = 10;
// A hostile or broken server must not be able to exhaust memory or the stack.
inline constexpr std::size_t kMaxBodyBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxJsonDepth = 512;

inline constexpr std::string_view kNetworkTimeout = "NETWORK_TIMEOUT";
inline constexpr std::string_view kNetworkError = "NETWORK_ERROR";

struct ClientOptions {
  // From the start of connecting until the last byte of the body, across redirects.
  std::chrono::milliseconds total_timeout = kTotalTimeout;
  // PEM certificates trusted instead of the built-in roots. The shipped program leaves this
  // empty; tests put the authority of their loopback server here.
  std::string root_certificates_pem;
};

// One easy handle configured for a single call; never shared between calls.
class Client {
 public:
  explicit Client(CurlEasy handle) : handle_(std::move(handle)) {}
  CURL* handle() const { return handle_.get(); }

 private:
  CurlEasy handle_;
};

Result<Client> build_http_client(const ClientOptions& options = {});

// A transfer that failed before a response head arrived.
struct SendError {
  CURLcode code = CURLE_OK;
  long os_errno = 0;
  std::string url;
  std::string detail;
};

// NETWORK_TIMEOUT, NETWORK_ERROR or a message of our own naming the address.
std::string network_error(const SendError& error);

// Runs one GET on the calling thread and blocks until it has the response body as any JSON
// value, or the failure text the page sees. A stop request ends the transfer within about a
// second: libcurl's progress callback, which checks it, runs at least once a second even while
// nothing arrives.
Result<nlohmann::json> get_json(std::string_view url, const ClientOptions& options = {},
                                std::stop_token stop = {});

}  // namespace fenwara::http_client
