#include "http_client/http_client.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "http_client/built_in_roots.h"
#include "http_client/json_body.h"
#include "http_client/proxy_environment.h"

namespace fenwara::http_client {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What one request of the redirect chain saw; callbacks fill it in while curl runs.
struct Exchange {
  std::stop_token stop;
  long status = 0;
  bool head_complete = false;
  std::string location;
  std::optional<unsigned long long> content_length;
  bool body_too_large = false;
  std::string body;
  char error_text[CURL_ERROR_SIZE] = {};

  bool succeeded() const { return status >= 200 && status <= 299; }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t total = size * count;
  const std::string_view line(data, total);
  // Trailers of a chunked body come through here too; they change nothing.
  if (exchange.head_complete) return total;

  if (line.starts_with("HTTP/")) {
    // A new head starts (after an interim 1xx one); forget what the previous one said.
    exchange.status = 0;
    exchange.location.clear();
    exchange.content_length.reset();
    const auto blank = line.find(' ');
    if (blank != std::string_view::npos) {
      const std::string_view code = line.substr(blank + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), exchange.status);
    }
    return total;
  }

  if (trim(line).empty()) {
    if (exchange.status >= 100 && exchange.status <= 199) return total;
    exchange.head_complete = true;
    // The answer of a failed status or a redirect is decided by the head alone: stopping here
    // keeps a server that never sends the body from holding the call.
    if (!exchange.succeeded()) return 0;
    if (exchange.content_length && *exchange.content_length > kMaxBodyBytes) {
      exchange.body_too_large = true;
      return 0;
    }
    return total;
  }

  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return total;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = trim(line.substr(colon + 1));
  if (equals_ignoring_case(name, "location") && exchange.location.empty()) {
    exchange.location = value;
  } else if (equals_ignoring_case(name, "content-length")) {
    unsigned long long length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (error == std::errc{} && end == value.data() + value.size())
      exchange.content_length = length;
  }
  return total;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t total = size * count;
  if (exchange.body.size() + total > kMaxBodyBytes) {
    exchange.body_too_large = true;
    return 0;
  }
  exchange.body.append(data, total);
  return total;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& exchange = *static_cast<const Exchange*>(user);
  return exchange.stop.stop_requested() ? 1 : 0;
}

// Collects the first failing curl_easy_setopt so a run of settings reads as one block.
class Settings {
 public:
  explicit Settings(CURL* handle) : handle_(handle) {}

  template <typename T>
  Settings& set(CURLoption option, T value) {
    if (result_ == CURLE_OK) result_ = loaded_curl().easy_setopt(handle_, option, value);
    return *this;
  }
  CURLcode result() const { return result_; }

 private:
  CURL* handle_;
  CURLcode result_ = CURLE_OK;
};

std::string text_of(CURLcode code, const char* error_text) {
  return (error_text != nullptr && *error_text != '\0')
             ? std::string(error_text)
             : std::string(loaded_curl().easy_strerror(code));
}

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (loaded_curl().url_get(url, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  const CurlText owned(raw);
  std::string text(owned.get());
  if (part == CURLUPART_SCHEME) {
    for (char& c : text) c = ascii_lower(c);
  }
  return text;
}

bool is_web_scheme(const std::optional<std::string>& scheme) {
  return scheme == "http" || scheme == "https";
}

Result<CurlUrl> parse_address(std::string_view address) {
  const auto refuse = [&](std::string_view why) {
    return fail("error building request for url (" + std::string(address) +
                "): " + std::string(why));
  };
  // A NUL would silently cut the address short once it reaches curl as a C string.
  if (address.find('\0') != std::string_view::npos) return refuse("the address contains NUL");
  const CurlLibrary& curl = loaded_curl();
  CurlUrl url(curl.url());
  if (!url) return refuse("out of memory");
  const CURLUcode parsed = curl.url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0);
  if (parsed != CURLUE_OK) return refuse(curl.url_strerror(parsed));
  if (!is_web_scheme(url_part(url.get(), CURLUPART_SCHEME))) {
    return refuse("not an http or https address");
  }
  return url;
}

std::string redirect_failure(const std::string& url, std::string_view why) {
  return "error following redirect for url (" + url + "): " + std::string(why);
}

}  // namespace

Result<Client> build_http_client(const ClientOptions& options) {
  // Loaded and initialised once per process, on whichever worker gets here first.
  const auto curl = curl_library();
  if (!curl) return fail("error building HTTP client: " + curl.error());
  CurlEasy handle(curl.value()->easy_init());
  if (!handle) return fail("error building HTTP client: no curl handle");

  Settings settings(handle.get());
  // Worker threads must not have libcurl touch signal handlers behind the host's back.
  settings.set(CURLOPT_NOSIGNAL, 1L)
      .set(CURLOPT_PROTOCOLS_STR, "http,https")
      // Redirects are followed by hand so every hop gets its own proxy and scheme checks.
      .set(CURLOPT_FOLLOWLOCATION, 0L)
      // For https libcurl would otherwise offer HTTP/2.
      .set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1))
      .set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2))
      .set(CURLOPT_SSL_VERIFYPEER, 1L)
      .set(CURLOPT_SSL_VERIFYHOST, 2L)
      .set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L)
      .set(CURLOPT_HEADERFUNCTION, &on_header)
      .set(CURLOPT_WRITEFUNCTION, &on_body)
      .set(CURLOPT_NOPROGRESS, 0L)
      .set(CURLOPT_XFERINFOFUNCTION, &on_progress);
  // The roots are the only trust anchors, for the server and for an HTTPS proxy alike: no
  // certificate file and no folder, so nothing added to the system's store is ever trusted.
  const std::string_view pem = options.root_certificates_pem.empty()
                                   ? built_in_root_certificates()
                                   : std::string_view(options.root_certificates_pem);
  curl_blob roots{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  const char* const none = nullptr;
  settings.set(CURLOPT_CAINFO_BLOB, &roots)
      .set(CURLOPT_CAINFO, none)
      .set(CURLOPT_CAPATH, none)
      .set(CURLOPT_PROXY_CAINFO_BLOB, &roots)
      .set(CURLOPT_PROXY_CAINFO, none)
      .set(CURLOPT_PROXY_CAPATH, none);
  if (settings.result() != CURLE_OK) {
    return fail(std::string("error building HTTP client: ") +
                curl.value()->easy_strerror(settings.result()));
  }
  return Client(std::move(handle));
}

std::string network_error(const SendError& error) {
  if (error.code == CURLE_OPERATION_TIMEDOUT ||
      (error.code == CURLE_COULDNT_CONNECT && error.os_errno == ETIMEDOUT)) {
    return std::string(kNetworkTimeout);
  }
  switch (error.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
      return std::string(kNetworkError);
    default:
      break;
  }
  const std::string detail =
      error.detail.empty() ? std::string(loaded_curl().easy_strerror(error.code)) : error.detail;
  return "error sending request for url (" + error.url + "): " + detail;
}

Result<nlohmann::json> get_json(std::string_view address, const ClientOptions& options,
                                std::stop_token stop) {
  const auto deadline = std::chrono::steady_clock::now() + options.total_timeout;
  // Outlives the handle, which keeps pointers into it until curl_easy_cleanup.
  Exchange exchange;

  auto built = build_http_client(options);
  if (!built) return built.failure();
  const Client client = std::move(built).value();
  CURL* handle = client.handle();
  const CurlLibrary& curl = loaded_curl();

  auto parsed = parse_address(address);
  if (!parsed) return parsed.failure();
  CurlUrl target = std::move(parsed).value();

  for (int redirects = 0;; ++redirects) {
    const std::string url = url_part(target.get(), CURLUPART_URL).value_or(std::string(address));
    const std::string scheme = url_part(target.get(), CURLUPART_SCHEME).value_or("");

    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (remaining.count() <= 0) return fail(std::string(kNetworkTimeout));

    exchange = Exchange{};
    exchange.stop = stop;
    const ProxyChoice proxy = proxy_from_environment(scheme);
    Settings settings(handle);
    settings.set(CURLOPT_URL, url.c_str())
        .set(CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()))
        // An empty proxy tells libcurl to connect directly instead of reading the
        // environment with its own, different rules.
        .set(CURLOPT_PROXY, proxy.proxy.c_str())
        .set(CURLOPT_NOPROXY, proxy.no_proxy.c_str())
        .set(CURLOPT_HEADERDATA, &exchange)
        .set(CURLOPT_WRITEDATA, &exchange)
        .set(CURLOPT_XFERINFODATA, &exchange)
        .set(CURLOPT_ERRORBUFFER, exchange.error_text);
    if (settings.result() != CURLE_OK) {
      return fail(std::string("error building request: ") + curl.easy_strerror(settings.result()));
    }

    const CURLcode code = curl.easy_perform(handle);

    if (!exchange.head_complete) {
      long os_errno = 0;
      curl.easy_getinfo(handle, CURLINFO_OS_ERRNO, &os_errno);
      const CURLcode reported = (code == CURLE_OK) ? CURLE_WEIRD_SERVER_REPLY : code;
      return fail(network_error({reported, os_errno, url, text_of(code, exchange.error_text)}));
    }

    if (exchange.succeeded()) {
      if (exchange.body_too_large) {
        return fail("error reading response body for url (" + url + "): larger than " +
                    std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MiB");
      }
      if (code != CURLE_OK) {
        return fail("error reading response body for url (" + url +
                    "): " + text_of(code, exchange.error_text));
      }
      return decode_json_body(exchange.body);
    }

    const std::string http_status = "HTTP_" + std::to_string(exchange.status);
    if (!is_redirect(exchange.status) || exchange.location.empty()) return fail(http_status);

    CurlUrl next(curl.url_dup(target.get()));
    if (!next) return fail(redirect_failure(url, "out of memory"));
    // A Location that cannot be resolved is not followed, as if there were none.
    if (curl.url_set(next.get(), CURLUPART_URL, exchange.location.c_str(), 0) != CURLUE_OK) {
      return fail(http_status);
    }
    if (redirects == kMaxRedirects) return fail(redirect_failure(url, "too many redirects"));
    const auto next_scheme = url_part(next.get(), CURLUPART_SCHEME);
    if (!is_web_scheme(next_scheme)) {
      return fail(redirect_failure(url, "the target is not an http or https address"));
    }
    // Leaving TLS on a redirect would hand the rest of the exchange to anyone on the path.
    if (scheme == "https" && next_scheme == "http") {
      return fail(redirect_failure(url, "a redirect from https to http is refused"));
    }
    target = std::move(next);
  }
}

}  // namespace fenwara::http_client
