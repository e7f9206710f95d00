#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "core/command.h"

namespace fenwara::app {

// The body of the application's own command `http_get_json`: fetches `url` and gives the
// parsed JSON document or an error text. It runs on a worker thread of the shell's runtime,
// never on the main thread, and must return soon after `stop` is requested (the program is
// ending).
using HttpGetJsonBody = std::function<Answer(const std::string& url, std::stop_token stop)>;

// The body the shipped program uses: one GET with the HTTP client.
Answer http_get_json(const std::string& url, std::stop_token stop);

}  // namespace fenwara::app
