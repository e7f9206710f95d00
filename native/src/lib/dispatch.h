#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "lib/async_runtime.h"
#include "lib/command.h"

namespace app_lib {

// The body of the application's own command `http_get_json`: fetches `url` and gives the
// parsed JSON document or an error text. It runs on a worker thread of the shell's runtime,
// never on the main thread, and must return soon after `stop` is requested (the program is
// ending).
using HttpGetJsonBody =
    std::function<fenwara::Answer(const std::string& url, std::stop_token stop)>;

// The body the shipped program uses: one GET with the HTTP client.
fenwara::Answer http_get_json(const std::string& url, std::stop_token stop);

// The dispatcher for commands that are not facility commands. Takes over exactly
// "http_get_json" (compared byte for byte, never trimmed or case-folded): the invocation moves
// into a task on `runtime` and true comes back at once. Any other name gives false, untouched.
bool dispatch_command(fenwara::Invocation& invocation, fenwara::AsyncRuntime& runtime,
                      const HttpGetJsonBody& body = http_get_json);

}  // namespace app_lib
