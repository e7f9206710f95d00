// The shipped start-up path (start-up thread, description, shell, embedded interface), with a
// hook that reports the page's first paint. Not installed; only the benchmark runs it.
#include "app/run.h"
#include "bench/first_paint.h"

int main() {
  fenwara::app::run_with(fenwara::ShellHooks{
      [](fenwara::MainWindow& window) { fenwara::bench::report_after_load(window.web_view()); }});
}
