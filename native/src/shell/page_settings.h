#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "core/gobject_ptr.h"

namespace fenwara {

// The web view's settings for the application's page. The start-up benchmark gives its bare page
// the same settings, so that the two differ only in what they show.
GObjectPtr<WebKitSettings> new_page_settings(bool developer_extras);

// Runs `source` in the top frame at document start, before the page's own scripts.
void add_start_script(WebKitUserContentManager* manager, std::string_view source);

}  // namespace fenwara
