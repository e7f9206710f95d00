#pragma once

#include <curl/curl.h>

#include <memory>

namespace app_lib::http_client {

struct CurlEasyCleanup {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct CurlUrlCleanup {
  void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const noexcept { curl_free(text); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;
using CurlText = std::unique_ptr<char, CurlFree>;

// libcurl must be initialised once before any thread uses it; true when that succeeded.
// Whoever keeps libcurl in use past the end of main must call this before its own first use,
// so that libcurl is cleaned up after it.
bool ensure_curl_initialised();

}  // namespace app_lib::http_client
