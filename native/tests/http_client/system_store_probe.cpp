// Runs the HTTP client where a test copy of the system's certificate store has taken the place of
// the real one: in a private mount namespace the copy is bound over /etc/ssl/certs, and the
// OpenSSL variables that name a store point at it too. Fetches FENWARA_PROBE_URL twice, first
// with libcurl's defaults (which read the store), then with the client, and prints both outcomes.
// Exits 77 when no mount namespace can be made here.
#include <curl/curl.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "http_client/http_client.h"

namespace {

bool write_file(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// A namespace of our own, so the bind mount is seen by nobody else. Root can make one directly;
// anybody else through a user namespace, where they are root.
bool enter_private_mount_namespace() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const std::string uid = std::to_string(geteuid());
    const std::string gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + uid + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + gid + " 1")) {
      return false;
    }
  }
  // Without this a mount could propagate back to the real system.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

CURLcode fetch_with_curl_defaults(const std::string& url) {
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
  const CURLcode code = curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  return code;
}

}  // namespace

int main() {
  const char* store = std::getenv("FENWARA_PROBE_STORE");
  const char* url = std::getenv("FENWARA_PROBE_URL");
  if (store == nullptr || url == nullptr) return 2;
  if (!enter_private_mount_namespace()) {
    std::printf("no mount namespace: %s\n", std::strerror(errno));
    return 77;
  }
  if (mount(store, "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0) {
    std::printf("cannot bind the store copy: %s\n", std::strerror(errno));
    return 1;
  }
  setenv("SSL_CERT_DIR", store, 1);
  setenv("SSL_CERT_FILE", (std::string(store) + "/ca-certificates.crt").c_str(), 1);

  std::printf("curl defaults: %s\n", curl_easy_strerror(fetch_with_curl_defaults(url)));
  const auto answer = fenwara::http_client::get_json(url);
  std::printf("client: %s\n", answer.ok() ? answer.value().dump().c_str() : answer.error().c_str());
  return 0;
}
