// The shipped program, plus one step for the program tests, chosen by FENWARA_PROBE_STEP once the
// workbench shows:
// - "edit": types FENWARA_PROBE_VALUE into the first row's nominal field as a keystroke does (the
//   field's value set, an input event) and prints "typed" on standard output;
// - "edit-close": the same, then closes the window at once, as the window manager's close button
//   does;
// - "read": prints the first row's nominal as its field shows it and as the stored state holds
//   it, as one line "shown=<text> stored=<JSON>", then closes the window.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/run.h"

namespace {

constexpr const char* kFindField = R"JS(
  const selector = '[data-slot="workbench"]:not([data-first-frame]) ' +
    'tbody[data-row-id] input[aria-label="Nominal dimension"]';
  for (let tries = 0; tries < 1200 && !document.querySelector(selector); tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const field = document.querySelector(selector);
  if (!field) throw new Error('the nominal field never showed');
)JS";

struct Probe {
  std::string step;
  std::string script;
  GtkWindow* window = nullptr;
  bool started = false;
};

Probe g_probe;

void on_done(GObject* view, GAsyncResult* outcome, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), outcome, &error);
  if (value == nullptr) {
    std::fprintf(stderr, "probe failed: %s\n", error->message);
    std::exit(3);
  }
  if (g_probe.step == "read") {
    g_autofree char* text = jsc_value_to_string(value);
    std::printf("%s\n", text);
  } else {
    std::printf("typed\n");
  }
  std::fflush(stdout);
  if (g_probe.step != "edit") gtk_window_close(g_probe.window);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || g_probe.started) return;
  g_probe.started = true;
  webkit_web_view_call_async_javascript_function(view, g_probe.script.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_done, nullptr);
}

}  // namespace

int main() {
  const char* step = std::getenv("FENWARA_PROBE_STEP");
  const char* value = std::getenv("FENWARA_PROBE_VALUE");
  if (step == nullptr) return 2;
  g_probe.step = step;
  if (g_probe.step == "read") {
    g_probe.script = std::string(kFindField) + R"JS(
      const stored = JSON.parse(localStorage.getItem('fenwara-app') ?? 'null');
      const nominal = stored?.state?.project?.chains?.[0]?.chainRows?.[0]?.nominalDim ?? null;
      return `shown=${field.value} stored=${JSON.stringify(nominal)}`;)JS";
  } else if (value != nullptr && (g_probe.step == "edit" || g_probe.step == "edit-close")) {
    g_probe.script = std::string(kFindField) + "const value = " + nlohmann::json(value).dump() +
                     R"JS(;
      field.focus();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      return field.value;)JS";
  } else {
    return 2;
  }
  fenwara::app::run_with(fenwara::ShellHooks{[](fenwara::MainWindow& window) {
    g_probe.window = window.window();
    g_signal_connect(window.web_view(), "load-changed", G_CALLBACK(on_load_changed), nullptr);
  }});
}
