#pragma once

#include "shell/shell.h"

namespace fenwara::app {

// The program: builds the application description on a start-up thread, hands it to the
// shell and runs until the window closes; then the process ends with status 0. Start-up
// failures end it with status 101 and a report on standard error.
[[noreturn]] void run();

// The same, with hooks that let the benchmark observe the real start-up.
[[noreturn]] void run_with(ShellHooks hooks);

}  // namespace fenwara::app
