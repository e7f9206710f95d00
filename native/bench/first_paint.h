#pragma once

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Shared by the two start-up benchmark programs: once the page has painted, print how long
// after the process start that was. The runner passes its launch time (milliseconds since the
// epoch) in FENWARA_BENCH_LAUNCH_MS; the page's paint timing is on the same clock.
namespace fenwara::bench {

inline void report_first_paint(WebKitWebView* view) {
  static constexpr const char* kProbe = R"(
    const paint = () => {
      const entries = performance.getEntriesByType('paint');
      const first = entries.find((e) => e.name === 'first-contentful-paint') || entries[0];
      return first ? performance.timeOrigin + first.startTime : null;
    };
    for (let i = 0; i < 500 && paint() === null; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return paint();)";
  webkit_web_view_call_async_javascript_function(
      view, kProbe, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        const char* launch = std::getenv("FENWARA_BENCH_LAUNCH_MS");
        if (value != nullptr && jsc_value_is_number(value) && launch != nullptr) {
          std::printf("first_paint_ms=%.1f\n", jsc_value_to_double(value) - std::atof(launch));
        } else {
          std::printf("first_paint_ms=unavailable\n");
        }
        std::fflush(stdout);
        if (value != nullptr) g_object_unref(value);
        if (error != nullptr) g_error_free(error);
      },
      nullptr);
}

inline void report_after_load(WebKitWebView* view) {
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) report_first_paint(view);
                   }),
                   nullptr);
}

}  // namespace fenwara::bench
