#pragma once

#include <webkit2/webkit2.h>

#include "core/gobject_ptr.h"

namespace fenwara {

// The web view's settings for the application's page. The start-up benchmark gives its bare page
// the same settings, so that the two differ only in what they show.
GObjectPtr<WebKitSettings> new_page_settings(bool developer_extras);

}  // namespace fenwara
