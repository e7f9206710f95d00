#pragma once

#include "core/application_context.h"
#include "core/embedded_files.h"

namespace fenwara::app {

// Turns the compiled-in constants into the application context. Runs on the start-up thread;
// a value that fails its check throws, which ends start-up.
ApplicationContext run_inner(EmbeddedFiles embedded_files);

}  // namespace fenwara::app
