#include "app/http_get_json.h"

#include "http_client/http_client.h"

namespace fenwara::app {

// One blocking GET on the runtime's worker thread; the stop token ends the transfer when the
// program closes.
Answer http_get_json(const std::string& url, std::stop_token stop) {
  return http_client::get_json(url, {}, stop);
}

}  // namespace fenwara::app
