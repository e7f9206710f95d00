#pragma once

#include <webkit2/webkit2.h>

#include "core/gobject_ptr.h"

namespace fenwara {

// The settings of the program's web view. The page benchmark harness uses them too, so that what
// it measures is the engine as the program runs it.
GObjectPtr<WebKitSettings> make_web_view_settings(bool developer_extras);

}  // namespace fenwara
