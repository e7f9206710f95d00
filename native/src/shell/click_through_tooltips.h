#pragma once

#include <glib-object.h>

namespace fenwara {

// The toolkit's tooltip windows let every press through to what lies under them, while this
// lives. A tooltip is its own override-redirect window under the pointer: the web view's native
// tooltips (a `title` attribute) show one below the pointer, over the next control, and a press
// that arrives there before the toolkit has hidden it would go to the tooltip and be lost. An
// empty input shape makes the display server hand the press (and motion) to the window beneath.
class ClickThroughTooltips {
 public:
  ClickThroughTooltips();
  ClickThroughTooltips(const ClickThroughTooltips&) = delete;
  ClickThroughTooltips& operator=(const ClickThroughTooltips&) = delete;
  ~ClickThroughTooltips();

 private:
  // The widget class is held so that its "map" signal, which the hook is added to, stays.
  gpointer widget_class_;
  guint map_signal_;
  gulong hook_;
};

}  // namespace fenwara
