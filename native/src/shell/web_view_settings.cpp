#include "shell/web_view_settings.h"

namespace fenwara {

GObjectPtr<WebKitSettings> make_web_view_settings(bool developer_extras) {
  auto settings = adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), developer_extras);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
  // The page is flat panels of text and SVG with no video, WebGL or heavy animation: painted
  // without the compositor it shows about a third sooner and its web process holds some 65 MB
  // less (bench/host-figures.sh).
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace fenwara
