#pragma once

#include "lib/application_context.h"
#include "shell/shell.h"

namespace app_lib {

// The program: builds the application description on a start-up thread, hands it to the
// shell and runs until the window closes; then the process ends with status 0. Start-up
// failures end it with status 101 and a report on standard error.
[[noreturn]] void run();

// The same, with hooks that let the benchmark observe the real start-up.
[[noreturn]] void run_with(fenwara::ShellHooks hooks);

}  // namespace app_lib
