#pragma once

#include <gtk/gtk.h>

#include <list>
#include <memory>

#include "core/command.h"
#include "core/file_scope.h"
#include "core/gobject_ptr.h"

namespace fenwara {

// Open and save dialogs and message boxes. None of them blocks the main loop: each call is
// answered when its dialog closes. Every picked path joins the file-access scope for the run.
class DialogFacility final : public Facility {
 public:
  DialogFacility(GtkWindow* parent, std::shared_ptr<FileScope> file_scope);
  ~DialogFacility() override;

  std::string_view name() const override { return "dialog"; }
  std::string_view start_script() const override;
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>& scopes) override;

 private:
  struct OpenDialog;

  void show_file_chooser(GtkFileChooserAction action, const nlohmann::json& options,
                         Responder responder);
  void show_message(const nlohmann::json& args, Responder responder);
  void finish(OpenDialog* dialog);

  static void on_chooser_response(GtkNativeDialog* chooser, gint response, gpointer data);
  static void on_message_response(GtkDialog* dialog, gint response, gpointer data);

  GObjectPtr<GtkWindow> parent_;
  std::shared_ptr<FileScope> file_scope_;
  std::list<std::unique_ptr<OpenDialog>> open_;
};

}  // namespace fenwara
