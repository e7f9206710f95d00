#pragma once

#include <gtk/gtk.h>

#include <string>

#include "core/command.h"
#include "core/gobject_ptr.h"

namespace fenwara {

// The shell's own window area; of it the page uses only the title.
class WindowFacility final : public Facility {
 public:
  WindowFacility(GtkWindow* window, std::string label)
      : window_(retain(window)), label_(std::move(label)) {}

  std::string_view name() const override { return "window"; }
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>& scopes) override;

 private:
  GObjectPtr<GtkWindow> window_;
  std::string label_;
};

}  // namespace fenwara
