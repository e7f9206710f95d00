/*
 * Changes the GTK window's title for the one operation it knows, set_title. Any other operation
 * returns false with the responder untouched; set_title returns true and answers once, with null
 * or with the first check that failed.
 */
#include "shell/window_facility.h"

namespace fenwara {

bool WindowFacility::handle(std::string_view operation, Invocation& invocation,
                            const std::vector<ScopeRule>&) {
  if (operation != "set_title") return false;
  auto label = text_argument(invocation.args, "set_title", "label");
  auto title = text_argument(invocation.args, "set_title", "value");
  if (!label) {
    invocation.responder(label.failure());
  } else if (!title) {
    invocation.responder(title.failure());
  } else if (label.value() != label_) {
    invocation.responder(fail("window not found: " + label.value()));
  } else {
    gtk_window_set_title(window_.get(), title.value().c_str());
    invocation.responder(answer_null());
  }
  return true;
}

}  // namespace fenwara
