#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "core/application_context.h"
#include "shell/main_window.h"

namespace fenwara {

// Runs once at start with the application object, after the window exists.
using SetupStep = std::function<Result<void>(GtkApplication*)>;

// Lets the benchmark watch the real start-up; the shipped program sets none.
struct ShellHooks {
  std::function<void(MainWindow&)> window_created;
};

// Our web-view shell: collects the facilities, the command handler and the setup step, then
// builds the application from the context and runs the event loop.
class ShellBuilder {
 public:
  ShellBuilder& register_facility(FacilityFactory factory);
  ShellBuilder& invoke_handler(ApplicationCommandsFactory handler);
  ShellBuilder& setup(SetupStep step);
  ShellBuilder& hooks(ShellHooks hooks);

  // Initialises GTK and runs until the window is closed. A failure to build the application
  // comes back as a value; a failure to create the window ends the process (status 101).
  Result<void> run(ApplicationContext context);

 private:
  std::vector<FacilityFactory> facilities_;
  ApplicationCommandsFactory commands_;
  SetupStep setup_;
  ShellHooks hooks_;
};

// Where the web view keeps local storage and caches: the user's data and cache folders, one
// subfolder per application identifier, so they survive a restart.
WebsiteDataPaths website_data_paths(const std::string& identifier);

}  // namespace fenwara
