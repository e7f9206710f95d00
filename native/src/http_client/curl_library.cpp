/*
 * Loads libcurl at run time, fills a table with the addresses of its functions and runs its global
 * initialisation. All of this happens in the constructor of one function-local static, so threads
 * that race for the first use wait for a single load. The outcome, good or bad, then holds until
 * exit: a failed load is not tried again.
 */
#include "http_client/curl_library.h"

#include <dlfcn.h>

#include <string>

namespace fenwara::http_client {
namespace {

// libcurl's soname since version 7.16; the package the build compiles against installs it.
constexpr const char* kLibraryName = "libcurl.so.4";

// The address from dlsym has no type and is cast to whatever the slot declares. Neither compiler
// nor loader compares the two, so a signature in CurlLibrary must agree with the library's own.
template <typename Function>
bool take(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(dlsym(library, name));
  return slot != nullptr;
}

struct Loaded {
  CurlLibrary table{};
  std::string failure;
  // Set only after global_init has succeeded; it decides both whether the table is handed out and
  // whether the cleanup runs.
  bool initialised = false;

  Loaded() {
    // Local: its symbols stay out of the lookups of everything loaded later. It is never closed;
    // the cleanup below runs at exit, after the host has joined its workers.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      failure = std::string("cannot load ") + kLibraryName +
                (why != nullptr ? ": " + std::string(why) : "");
      return;
    }
    // Stops at the first missing name and leaves the later slots null, so a partly filled table
    // must not be used.
    const bool complete = take(library, "curl_global_init", table.global_init) &&
                          take(library, "curl_global_cleanup", table.global_cleanup) &&
                          take(library, "curl_easy_init", table.easy_init) &&
                          take(library, "curl_easy_setopt", table.easy_setopt) &&
                          take(library, "curl_easy_perform", table.easy_perform) &&
                          take(library, "curl_easy_getinfo", table.easy_getinfo) &&
                          take(library, "curl_easy_cleanup", table.easy_cleanup) &&
                          take(library, "curl_easy_strerror", table.easy_strerror) &&
                          take(library, "curl_free", table.free) &&
                          take(library, "curl_url", table.url) &&
                          take(library, "curl_url_dup", table.url_dup) &&
                          take(library, "curl_url_cleanup", table.url_cleanup) &&
                          take(library, "curl_url_get", table.url_get) &&
                          take(library, "curl_url_set", table.url_set) &&
                          take(library, "curl_url_strerror", table.url_strerror);
    if (!complete) {
      failure = std::string(kLibraryName) + " lacks a function the client needs";
      return;
    }
    initialised = table.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) failure = "libcurl failed";
  }
  // After a failed load global_cleanup may be null, and without a successful initialisation there
  // is nothing to undo.
  ~Loaded() {
    if (initialised) table.global_cleanup();
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
};

const Loaded& loaded() {
  static const Loaded library;
  return library;
}

}  // namespace

Result<const CurlLibrary*> curl_library() {
  const Loaded& library = loaded();
  if (!library.initialised) return fail(library.failure);
  return &library.table;
}

// Makes no check of its own: after a failed load the entries may be null, so curl_library() must
// have succeeded before one is called.
const CurlLibrary& loaded_curl() { return loaded().table; }

}  // namespace fenwara::http_client
