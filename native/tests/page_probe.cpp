// The shipped program, plus a line protocol on its standard streams for the desktop tests: each
// line read from standard input is a JSON text holding the body of an async function, which runs
// in the page; the answer comes back as one line on standard output, the function's value as
// JSON ({"value": ...}) or its failure ({"error": "..."}). The window, its size and the input it
// gets stay the real program's, so a test can drive it with xdotool and read the page here. The
// program ends when its standard input does.
#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/run.h"
#include "core/gobject_ptr.h"

namespace {

using nlohmann::json;

WebKitWebView* g_view = nullptr;
GtkWindow* g_window = nullptr;
bool g_loaded = false;
fenwara::GObjectPtr<GDataInputStream> g_input;

void answer(const json& reply) {
  const std::string line = reply.dump() + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void on_script_done(GObject* view, GAsyncResult* outcome, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), outcome, &error);
  if (value == nullptr) {
    answer({{"error", error->message}});
    return;
  }
  if (jsc_value_is_undefined(value)) {
    answer({{"value", nullptr}});
    return;
  }
  g_autofree char* text = jsc_value_to_json(value, 0);
  const json parsed = json::parse(text != nullptr ? text : "null", nullptr, false);
  answer(parsed.is_discarded() ? json{{"error", "the value is not JSON"}}
                               : json{{"value", parsed}});
}

void read_next_line();

void on_line(GObject* stream, GAsyncResult* outcome, gpointer) {
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  g_autofree char* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(stream),
                                                                    outcome, &length, &error);
  if (line == nullptr) {
    // End of input: the test is done with the page, and the program ends as when closed.
    gtk_window_close(g_window);
    return;
  }
  const json body = json::parse(line, nullptr, false);
  if (!body.is_string()) {
    answer({{"error", "each line must be a JSON text"}});
  } else if (!g_loaded) {
    answer({{"error", "the page has not loaded yet"}});
  } else {
    const std::string script = body.get<std::string>();
    webkit_web_view_call_async_javascript_function(g_view, script.c_str(), -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_script_done, nullptr);
  }
  read_next_line();
}

void read_next_line() {
  g_data_input_stream_read_line_async(g_input.get(), G_PRIORITY_DEFAULT, nullptr, on_line, nullptr);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) g_loaded = true;
}

}  // namespace

int main() {
  fenwara::app::run_with(fenwara::ShellHooks{[](fenwara::MainWindow& window) {
    g_view = window.web_view();
    g_window = window.window();
    g_signal_connect(g_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_autoptr(GInputStream) stdin_stream = g_unix_input_stream_new(0, FALSE);
    g_input.reset(g_data_input_stream_new(stdin_stream));
    read_next_line();
  }});
}
