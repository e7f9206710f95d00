// The baseline: a bare GTK window with a WebKitGTK view showing a one-line page. By default the
// view has the application's own settings (new_page_settings), so that the two differ only in the
// page; --default-settings leaves WebKit's defaults (compositing when needed, among others).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "shell/page_settings.h"

int main(int argc, char** argv) {
  const bool default_settings = argc > 1 && std::strcmp(argv[1], "--default-settings") == 0;
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  auto settings =
      default_settings ? fenwara::adopt(webkit_settings_new()) : fenwara::new_page_settings(false);
  GtkWidget* view = webkit_web_view_new_with_settings(settings.get());
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Fenwara Calculator</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
