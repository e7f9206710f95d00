#pragma once

#include <string_view>

// The scripts the web view runs at document start, compiled in from src/scripts/.
namespace fenwara::scripts {

// Host flag and the page-side bridge; runs before every other script.
extern const std::string_view kBridge;
// window.alert and window.confirm as native message boxes.
extern const std::string_view kAlert;
// Links that would open a new window go to the system's handler.
extern const std::string_view kLinkClick;
// The page's word to the window on each key and press it has handled (shell/input_order.h).
extern const std::string_view kInputOrder;

}  // namespace fenwara::scripts
