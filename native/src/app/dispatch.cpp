/*
 * Routes a command by exact name: two are answered through the responder before the call returns,
 * while the URL fetch moves its arguments and responder into a task on the runtime. A name it does
 * not know returns false before anything has been moved out of the invocation, so the caller can
 * still pass it on.
 */
#include "app/dispatch.h"

#include <string_view>

#include "app/local_storage_disk.h"
#include "app/other_windows.h"

namespace fenwara::app {
namespace {

constexpr std::string_view kHttpGetJson = "http_get_json";

}  // namespace

bool dispatch_command(Invocation& invocation, AsyncRuntime& runtime, const CommandBodies& bodies) {
  const std::string& name = invocation.command;
  if (name == kLocalStorageDiskCommand) {
    invocation.responder(local_storage_disk(invocation.args, bodies.data_directory));
    return true;
  }
  if (name == kOtherWindowsCommand) {
    // Without a word of its own on the data folder, the host cannot tell.
    invocation.responder(bodies.other_windows
                             ? bodies.other_windows->answer(invocation.args)
                             : OtherWindows({}, std::nullopt).answer(invocation.args));
    return true;
  }
  if (name != kHttpGetJson) return false;
  // The task may outlive this call, so it owns its arguments and a copy of the body.
  runtime.spawn(
      [args = std::move(invocation.args),
       body = bodies.http_get_json](std::stop_token stop) -> Answer {
        auto url = text_argument(args, kHttpGetJson, "url");
        if (!url) return url.failure();
        return body(url.value(), stop);
      },
      std::move(invocation.responder));
  return true;
}

}  // namespace fenwara::app
