// The shipped start-up path (start-up thread, description, shell, embedded interface), with a
// hook that reports the page's first paint. Not installed; only the benchmark runs it.
#include "bench/first_paint.h"
#include "lib/run.h"

int main() {
  app_lib::run_with(fenwara::ShellHooks{
      [](fenwara::MainWindow& window) { fenwara::bench::report_after_load(window.web_view()); }});
}
