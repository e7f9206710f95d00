#include "http_client/http_client.h"
#include "lib/dispatch.h"

namespace app_lib {

// One blocking GET on the runtime's worker thread; the stop token ends the transfer when the
// program closes.
fenwara::Answer http_get_json(const std::string& url, std::stop_token stop) {
  http_client::Answer answer = http_client::get_json(url, {}, stop);
  if (const auto* failure = std::get_if<http_client::Failure>(&answer)) {
    return fenwara::fail(failure->text);
  }
  return fenwara::Payload{std::get<nlohmann::json>(std::move(answer))};
}

}  // namespace app_lib
