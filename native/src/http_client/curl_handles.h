/*
 * Ties libcurl's handles and strings to unique_ptrs whose deleters go through the table loaded at
 * run time, so that releasing them needs no linked libcurl symbol.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

#include "http_client/curl_library.h"

namespace fenwara::http_client {

// unique_ptr skips its deleter when empty, so destroying an empty one never loads libcurl.
struct CurlEasyCleanup {
  void operator()(CURL* handle) const noexcept { loaded_curl().easy_cleanup(handle); }
};
struct CurlUrlCleanup {
  void operator()(CURLU* url) const noexcept { loaded_curl().url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const noexcept { loaded_curl().free(text); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;
using CurlText = std::unique_ptr<char, CurlFree>;

}  // namespace fenwara::http_client
