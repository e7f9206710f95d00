// Tooltip windows under a virtual display: while ClickThroughTooltips lives, the toolkit's own
// tooltip takes no input (its input shape, as the X server holds it, is empty), and other popups
// keep theirs.
#include "shell/click_through_tooltips.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "shell/main_window.h"
#include "support/main_loop.h"

// Last: X11's macros (None, Bool, Status) would break the headers above.
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

namespace fenwara {
namespace {

using fenwara::test_support::pump_until;

struct XFreeDeleter {
  void operator()(XRectangle* rectangles) const {
    if (rectangles != nullptr) XFree(rectangles);
  }
};

// The rectangles of the window's input shape as the X server has them: one, the whole window,
// for a window nobody shaped.
int input_rectangles(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
  XSync(display, False);
  int count = -1;
  int ordering = 0;
  const std::unique_ptr<XRectangle, XFreeDeleter> rectangles(
      XShapeGetRectangles(display, GDK_WINDOW_XID(window), ShapeInput, &count, &ordering));
  return count;
}

// The toolkit's tooltip window, once it is mapped.
GtkWidget* mapped_tooltip_window() {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    auto* widget = GTK_WIDGET(item->data);
    if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkTooltipWindow") == 0 &&
        gtk_widget_get_mapped(widget)) {
      found = widget;
    }
  }
  g_list_free(toplevels);
  return found;
}

// A window with a button that has a tooltip, at the screen's corner.
struct WindowWithTooltip {
  Toplevel window{GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))};
  GtkWidget* button = gtk_button_new_with_label("Chain 2");

  WindowWithTooltip() {
    gtk_widget_set_tooltip_text(button, "ID 2 - Bearing cover gap");
    gtk_container_add(GTK_CONTAINER(window.get()), button);
    gtk_window_move(window.get(), 0, 0);
    gtk_window_set_default_size(window.get(), 240, 120);
    gtk_widget_show_all(GTK_WIDGET(window.get()));
    pump_until([this] { return gtk_widget_get_mapped(button); });
  }

  // Puts the pointer over the button and asks for its tooltip, as the pointer's resting would.
  GtkWidget* show_tooltip() {
    GdkDisplay* display = gtk_widget_get_display(button);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), 120, 60);
    GtkWidget* tooltip = nullptr;
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    gtk_tooltip_trigger_tooltip_query(display);
    pump_until([&] { return (tooltip = mapped_tooltip_window()) != nullptr; },
               std::chrono::seconds(5));
    return tooltip;
  }
};

TEST(ClickThroughTooltips, TheToolkitsTooltipTakesNoInputWhileItLives) {
  std::optional<ClickThroughTooltips> through(std::in_place);
  WindowWithTooltip shown;
  GtkWidget* tooltip = shown.show_tooltip();
  ASSERT_NE(tooltip, nullptr) << "the tooltip never showed";
  EXPECT_EQ(input_rectangles(tooltip), 0);
  // Shown again, after the toolkit has hidden it.
  gtk_widget_hide(tooltip);
  gtk_widget_show(tooltip);
  EXPECT_EQ(input_rectangles(tooltip), 0);

  // Another popup keeps its input.
  Toplevel menu(GTK_WINDOW(gtk_window_new(GTK_WINDOW_POPUP)));
  gtk_window_set_default_size(menu.get(), 80, 40);
  gtk_widget_show(GTK_WIDGET(menu.get()));
  EXPECT_EQ(input_rectangles(GTK_WIDGET(menu.get())), 1);

  // Gone: a tooltip window made from now on is left as the toolkit makes it.
  through.reset();
  Toplevel later(GTK_WINDOW(gtk_window_new(GTK_WINDOW_POPUP)));
  gtk_window_set_type_hint(later.get(), GDK_WINDOW_TYPE_HINT_TOOLTIP);
  gtk_widget_show(GTK_WIDGET(later.get()));
  EXPECT_EQ(input_rectangles(GTK_WIDGET(later.get())), 1);
}

}  // namespace
}  // namespace fenwara

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
