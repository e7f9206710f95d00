#pragma once

#include <curl/curl.h>

#include "base/result.h"

namespace fenwara::http_client {

// The libcurl functions the client calls, taken from the library when the first request is
// made. Linked into the program, libcurl and the dozen TLS, LDAP and SSH libraries under it were
// mapped and relocated before the window could open, and every symbol lookup of the start went
// past them; most starts never make a request before the window is up.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  void (*global_cleanup)();
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  void (*free)(void* memory);
  CURLU* (*url)();
  CURLU* (*url_dup)(const CURLU* url);
  void (*url_cleanup)(CURLU* url);
  CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** text, unsigned int flags);
  CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* text, unsigned int flags);
  const char* (*url_strerror)(CURLUcode code);
};

// Loads libcurl on the first call, from any thread, and initialises it; every later call gives
// the same table or the same failure.
Result<const CurlLibrary*> curl_library();

// The table once curl_library() has given it; what a handle's deleter calls.
const CurlLibrary& loaded_curl();

}  // namespace fenwara::http_client
