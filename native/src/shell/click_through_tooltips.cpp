#include "shell/click_through_tooltips.h"

#include <gtk/gtk.h>

#include <memory>

namespace fenwara {
namespace {

// The toolkit's own tooltip window is of a private type; it carries the tooltip type hint by
// the time it maps.
bool is_tooltip_window(GtkWidget* widget) {
  return GTK_IS_WINDOW(widget) &&
         gtk_window_get_type_hint(GTK_WINDOW(widget)) == GDK_WINDOW_TYPE_HINT_TOOLTIP;
}

// Runs before the window's own "map" handler shows it, when it is realized: the shape is in
// place before the first press can reach it. Set again at each map, so that nothing the toolkit
// does to the window between two showings can bring its input back.
gboolean on_map(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window != nullptr && is_tooltip_window(widget)) {
    const std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> nothing(
        cairo_region_create(), cairo_region_destroy);
    gdk_window_input_shape_combine_region(window, nothing.get(), 0, 0);
  }
  return TRUE;  // stays for the next map
}

}  // namespace

ClickThroughTooltips::ClickThroughTooltips()
    : widget_class_(g_type_class_ref(GTK_TYPE_WIDGET)),
      map_signal_(g_signal_lookup("map", GTK_TYPE_WIDGET)),
      hook_(g_signal_add_emission_hook(map_signal_, 0, on_map, nullptr, nullptr)) {}

ClickThroughTooltips::~ClickThroughTooltips() {
  g_signal_remove_emission_hook(map_signal_, hook_);
  g_type_class_unref(widget_class_);
}

}  // namespace fenwara
