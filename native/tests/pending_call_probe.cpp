// The shipped program, plus one step for the program tests: once the page has loaded it calls
// http_get_json for the address in FENWARA_PROBE_URL and leaves the call pending, so a test can
// close the window while a real transfer is in flight.
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app/run.h"

namespace {

std::string g_call;

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || g_call.empty()) return;
  webkit_web_view_evaluate_javascript(view, g_call.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  g_call.clear();
}

}  // namespace

int main() {
  const char* url = std::getenv("FENWARA_PROBE_URL");
  if (url == nullptr) return 2;
  g_call = "void window.__FENWARA_BRIDGE__.invoke('http_get_json', { url: " +
           nlohmann::json(url).dump() + " });";
  fenwara::app::run_with(fenwara::ShellHooks{[](fenwara::MainWindow& window) {
    g_signal_connect(window.web_view(), "load-changed", G_CALLBACK(on_load_changed), nullptr);
  }});
}
