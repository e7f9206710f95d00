#pragma once

#include <memory>
#include <string>

#include "app/http_get_json.h"
#include "app/other_windows.h"
#include "core/async_runtime.h"
#include "core/command.h"

namespace fenwara::app {

// What the application's own commands run with.
struct CommandBodies {
  HttpGetJsonBody http_get_json = app::http_get_json;
  // The web view's data folder: `local_storage_disk` speaks of its disk and keeps its marker
  // file there.
  std::string data_directory;
  // This window's word on the others on its data folder, for `other_windows`; answers null
  // when missing.
  std::shared_ptr<OtherWindows> other_windows;
};

// The dispatcher for commands that are not facility commands. Takes over exactly
// "http_get_json", "local_storage_disk" and "other_windows" (compared byte for byte, never
// trimmed or case-folded) and gives true. An http_get_json call moves into a task on `runtime`;
// a local_storage_disk call (a file-system query and a write of a few bytes to a local file) and
// an other_windows call (a lock test) are answered at once, so that a note the page sends as its
// window closes is in the file before the window goes. Any other name gives false, untouched.
bool dispatch_command(Invocation& invocation, AsyncRuntime& runtime,
                      const CommandBodies& bodies = {});

}  // namespace fenwara::app
