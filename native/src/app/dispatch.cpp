#include "app/dispatch.h"

#include <string_view>

namespace fenwara::app {
namespace {

constexpr std::string_view kHttpGetJson = "http_get_json";

}  // namespace

bool dispatch_command(Invocation& invocation, AsyncRuntime& runtime, const HttpGetJsonBody& body) {
  const std::string& name = invocation.command;
  if (name.size() != kHttpGetJson.size() || name != kHttpGetJson) return false;
  runtime.spawn(
      [args = std::move(invocation.args), body](std::stop_token stop) -> Answer {
        auto url = text_argument(args, kHttpGetJson, "url");
        if (!url) return url.failure();
        return body(url.value(), stop);
      },
      std::move(invocation.responder));
  return true;
}

}  // namespace fenwara::app
