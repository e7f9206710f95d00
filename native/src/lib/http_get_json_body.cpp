#include "lib/dispatch.h"

#ifdef FENWARA_HAVE_HTTP_CLIENT
#include "http_client/http_client.h"
#endif

namespace app_lib {

#ifdef FENWARA_HAVE_HTTP_CLIENT

// One blocking GET on the runtime's worker thread; the stop token ends the transfer when the
// program closes.
fenwara::Answer http_get_json_body(const std::string& url, std::stop_token stop) {
  http_client::Answer answer = http_client::get_json(url, {}, stop);
  if (const auto* failure = std::get_if<http_client::Failure>(&answer)) {
    return fenwara::fail(failure->text);
  }
  return fenwara::Payload{std::get<nlohmann::json>(std::move(answer))};
}

#else

fenwara::Answer http_get_json_body(const std::string&, std::stop_token) {
  return fenwara::fail("http_get_json is not available in this build");
}

#endif

}  // namespace app_lib
