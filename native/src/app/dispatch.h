#pragma once

#include "app/http_get_json.h"
#include "core/async_runtime.h"
#include "core/command.h"

namespace fenwara::app {

// The dispatcher for commands that are not facility commands. Takes over exactly
// "http_get_json" (compared byte for byte, never trimmed or case-folded): the invocation moves
// into a task on `runtime` and true comes back at once. Any other name gives false, untouched.
bool dispatch_command(Invocation& invocation, AsyncRuntime& runtime,
                      const HttpGetJsonBody& body = http_get_json);

}  // namespace fenwara::app
