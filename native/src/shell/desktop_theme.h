#pragma once

#include <gio/gio.h>

#include "core/gobject_ptr.h"

namespace fenwara {

// Follows the desktop's light or dark preference, read from the desktop portal's settings and
// kept up to date from its change signal. GTK's dark-theme switch carries it to the web view,
// whose prefers-color-scheme the interface's "system" theme reads. Without a portal nothing
// changes.
class DesktopTheme {
 public:
  DesktopTheme();
  DesktopTheme(const DesktopTheme&) = delete;
  DesktopTheme& operator=(const DesktopTheme&) = delete;
  ~DesktopTheme();

 private:
  static void on_proxy(GObject*, GAsyncResult* result, gpointer self);
  static void on_read(GObject* proxy, GAsyncResult* result, gpointer self);
  static void on_signal(GDBusProxy*, const char* sender, const char* signal, GVariant* parameters,
                        gpointer self);
  void read(const char* method);

  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusProxy> proxy_;
  SignalConnection changed_;
  bool tried_old_read_ = false;
};

// The portal's "color-scheme": 1 asks for dark, 0 (no preference) and 2 for light.
void apply_color_scheme(guint32 scheme);

}  // namespace fenwara
