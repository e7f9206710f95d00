// The baseline: a bare GTK window with a WebKitGTK view showing a one-line page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main() {
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_window_set_title(GTK_WINDOW(window), "bare web view");
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Fenwara Calculator</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
