/*
 * Holds what the application plugs into its shell and runs GTK's main loop around one window. The
 * builder's setters store their argument and return the builder, so calls chain; run() then lends
 * those members to the activate handler, which creates the window, runs the setup step and calls
 * the window hook, in that order. Failures in run() itself come back as a Result, while those
 * inside the handler end in panic.
 */
#include "shell/shell.h"

#include "core/panic.h"
#include "shell/click_through_tooltips.h"

namespace fenwara {
namespace {

// Borrows from run() and the builder, both of which outlast the event loop; only the window is
// owned here. A null window means that activation has not created one yet.
struct Running {
  ApplicationContext* context;
  std::vector<FacilityFactory>* facilities;
  ApplicationCommandsFactory* commands;
  SetupStep* setup;
  ShellHooks* hooks;
  std::unique_ptr<MainWindow> window;
};

void on_activate(GtkApplication* application, gpointer data) {
  auto* running = static_cast<Running*>(data);
  // Activation can be signalled again, and a second pass would replace the live window and repeat
  // the setup.
  if (running->window) return;
  MainWindowParts parts;
  parts.context = running->context;
  // front() needs a non-empty list, which run() checks before it connects this handler.
  parts.record = &running->context->configuration.windows.front();
  parts.website_data = website_data_paths(running->context->configuration.identifier);
  parts.facilities = *running->facilities;
  parts.commands = *running->commands;
  parts.application = application;
  auto created = MainWindow::create(std::move(parts));
  if (!created) panic("Failed to setup app: " + created.error());
  running->window = std::move(created).value();
  if (*running->setup) {
    if (auto done = (*running->setup)(application); !done) {
      panic("Failed to setup app: " + done.error());
    }
  }
  if (running->hooks->window_created) running->hooks->window_created(*running->window);
}

}  // namespace

WebsiteDataPaths website_data_paths(const std::string& identifier) {
  GCharPtr data(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
  return WebsiteDataPaths{data.get(), cache.get()};
}

ShellBuilder& ShellBuilder::register_facility(FacilityFactory factory) {
  facilities_.push_back(std::move(factory));
  return *this;
}

ShellBuilder& ShellBuilder::invoke_handler(ApplicationCommandsFactory handler) {
  commands_ = std::move(handler);
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

ShellBuilder& ShellBuilder::hooks(ShellHooks hooks) {
  hooks_ = std::move(hooks);
  return *this;
}

Result<void> ShellBuilder::run(ApplicationContext context) {
  if (context.configuration.windows.empty()) return fail("the description names no window");
  // Unlike gtk_init, this reports a missing display instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    return fail(std::string("failed to initialise GTK: cannot open display") +
                (display != nullptr && *display != '\0' ? std::string(" ") + display : ""));
  }
  const char* id =
      context.configuration.gtk_application_id ? context.configuration.identifier.c_str() : nullptr;
  // Non-unique, so each launch activates in its own process instead of handing over to an instance
  // with the same identifier.
  auto application = adopt(gtk_application_new(id, G_APPLICATION_NON_UNIQUE));
  if (!application) return fail("cannot create the GTK application");

  // For as long as any window of the program can show a tooltip.
  const ClickThroughTooltips tooltips;
  // Declared in the order they must go in reverse: the handler is disconnected first, then the
  // window is destroyed while the application object still holds it.
  Running running{&context, &facilities_, &commands_, &setup_, &hooks_, nullptr};
  SignalConnection activate(application.get(), "activate", G_CALLBACK(on_activate), &running);
  // No arguments: the program takes none, and GApplication must not parse any.
  const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
  if (status != 0) return fail("the event loop ended with status " + std::to_string(status));
  return {};
}

}  // namespace fenwara
