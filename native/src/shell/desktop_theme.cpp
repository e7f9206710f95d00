/*
 * Keeps GTK's dark-theme preference in step with the desktop's colour scheme, read over D-Bus from
 * the settings portal. Construction starts creating a proxy asynchronously; when that finishes,
 * the change signal is connected and the current value requested, and both routes end in
 * apply_value. The asynchronous callbacks carry a raw pointer to the object, so cancellation is
 * what tells them it is gone.
 */
#include "shell/desktop_theme.h"

#include <gtk/gtk.h>

namespace fenwara {
namespace {

constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

// Older portals wrap the value once more than ReadOne does.
GVariant* unwrap(GVariant* value) {
  // Takes its own reference so that each layer is released the same way; the caller must unref the
  // result.
  GVariant* current = g_variant_ref(value);
  while (g_variant_is_of_type(current, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(current);
    g_variant_unref(current);
    current = inner;
  }
  return current;
}

void apply_value(GVariant* value) {
  GVariant* plain = unwrap(value);
  if (g_variant_is_of_type(plain, G_VARIANT_TYPE_UINT32)) {
    apply_color_scheme(g_variant_get_uint32(plain));
  }
  g_variant_unref(plain);
}

}  // namespace

void apply_color_scheme(guint32 scheme) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings != nullptr) {
    // Only 1 selects dark; 0, 2 and unknown values all give FALSE.
    g_object_set(settings, "gtk-application-prefer-dark-theme", scheme == 1 ? TRUE : FALSE,
                 nullptr);
  }
}

DesktopTheme::DesktopTheme() : cancellable_(adopt(g_cancellable_new())) {
  g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                           "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", cancellable_.get(), on_proxy, this);
}

// Pending callbacks still run after this, but with a cancelled error.
DesktopTheme::~DesktopTheme() { g_cancellable_cancel(cancellable_.get()); }

void DesktopTheme::on_proxy(GObject*, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, &error);
  // Cancelled means this object is gone: touch nothing.
  if (proxy == nullptr) return;
  auto* theme = static_cast<DesktopTheme*>(self);
  theme->proxy_ = adopt(proxy);
  // Connected before the first read, so a change arriving meanwhile is not missed.
  theme->changed_ = SignalConnection(proxy, "g-signal", G_CALLBACK(on_signal), theme);
  theme->read("ReadOne");
}

void DesktopTheme::read(const char* method) {
  g_dbus_proxy_call(proxy_.get(), method, g_variant_new("(ss)", kNamespace, kKey),
                    G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_read, this);
}

void DesktopTheme::on_read(GObject* proxy, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, &error);
  if (reply == nullptr) {
    // Must be tested before self is used, which by then points to a destroyed object.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto* theme = static_cast<DesktopTheme*>(self);
    if (!theme->tried_old_read_) {
      // Set before retrying, so a failing Read ends here instead of looping.
      theme->tried_old_read_ = true;
      theme->read("Read");
    }
    return;
  }
  g_autoptr(GVariant) value = g_variant_get_child_value(reply, 0);
  apply_value(value);
}

void DesktopTheme::on_signal(GDBusProxy*, const char*, const char* signal, GVariant* parameters,
                             gpointer) {
  // The type check has to precede g_variant_get, which requires a matching format.
  if (g_strcmp0(signal, "SettingChanged") != 0 ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
    return;
  }
  const char* name_space = nullptr;
  const char* key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  // Both strings are borrowed from parameters; value is a new reference.
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (g_strcmp0(name_space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) apply_value(value);
}

}  // namespace fenwara
