/*
 * Recognises one command name and moves its work into a runtime task, leaving other invocations
 * untouched for the caller.
 */
#include "lib/dispatch.h"

#include <string_view>

namespace app_lib {
namespace {

constexpr std::string_view kHttpGetJson = "http_get_json";

}  // namespace

bool dispatch_command(fenwara::Invocation& invocation, fenwara::AsyncRuntime& runtime,
                      const HttpGetJsonBody& body) {
  const std::string& name = invocation.command;
  if (name.size() != kHttpGetJson.size() || name != kHttpGetJson) return false;
  runtime.spawn(
      [args = std::move(invocation.args), body](std::stop_token stop) -> fenwara::Answer {
        // Checked inside the task, so a bad argument becomes the task's answer while
        // dispatch_command still returns true.
        auto url = fenwara::text_argument(args, kHttpGetJson, "url");
        if (!url) return url.failure();
        return body(url.value(), stop);
      },
      std::move(invocation.responder));
  return true;
}

}  // namespace app_lib
