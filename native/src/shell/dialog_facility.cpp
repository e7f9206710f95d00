/*
 * Turns the page's "open", "save" and "message" calls into GTK dialogs and answers each from its
 * dialog's response signal. handle() picks the operation, and a show function builds the dialog
 * and puts a record of it in open_; the record's address is the signal handler's data. The handler
 * answers through the record's responder and then has finish() erase the record, so several
 * dialogs can be open at once, each with its own pending answer.
 */
#include "shell/dialog_facility.h"

#include <algorithm>

#include "core/start_scripts.h"

namespace fenwara {

// One dialog with the call that waits for it. It lives on the heap because the signal handler
// holds its address: moving the unique_ptr into the list does not move the record.
struct DialogFacility::OpenDialog {
  DialogFacility* facility;
  GObjectPtr<GObject> dialog;
  bool multiple = false;
  Responder responder;
  SignalConnection response;
};

namespace {

// A value of another type counts as missing, so a wrong option from the page yields the fallback,
// not an exception.
std::string text_option(const nlohmann::json& options, const char* key, std::string fallback) {
  const auto found = options.find(key);
  return found != options.end() && found->is_string() ? found->get<std::string>() : fallback;
}

void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
  const auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return;
  for (const auto& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_option(entry, "name", "").c_str());
    const auto extensions = entry.find("extensions");
    if (extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) continue;
        const std::string pattern = "*." + extension.get<std::string>();
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// An existing absolute folder is opened as it is; any other path is split at its last slash.
// "/home/a/x.txt" gives the folder "/home/a" and, when saving, the suggested name "x.txt"; for
// "/x.txt" the slash is at 0, and the minimum length of 1 keeps "/" as the folder.
void apply_default_path(GtkFileChooser* chooser, GtkFileChooserAction action,
                        const nlohmann::json& options) {
  const std::string path = text_option(options, "defaultPath", "");
  const auto slash = path.rfind('/');
  if (!path.empty() && path.front() == '/' && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // A bare file name starts in the home folder, not wherever the program was started from.
  const std::string folder =
      slash == std::string::npos ? g_get_home_dir() : path.substr(0, std::max<size_t>(slash, 1));
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE && !name.empty()) {
    gtk_file_chooser_set_current_name(chooser, name.c_str());
  }
}

}  // namespace

DialogFacility::DialogFacility(GtkWindow* parent, std::shared_ptr<FileScope> file_scope)
    : parent_(retain(parent)), file_scope_(std::move(file_scope)) {}

DialogFacility::~DialogFacility() {
  for (auto& open : open_) {
    // Disconnected first, so that no response emitted during the teardown reaches finish(), which
    // would erase from the list this loop walks. Calls still waiting get no answer from here.
    open->response.disconnect();
    if (GTK_IS_NATIVE_DIALOG(open->dialog.get())) {
      gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->dialog.get()));
    } else {
      gtk_widget_destroy(GTK_WIDGET(open->dialog.get()));
    }
  }
}

std::string_view DialogFacility::start_script() const { return scripts::kAlert; }

bool DialogFacility::handle(std::string_view operation, Invocation& invocation,
                            const std::vector<ScopeRule>&) {
  const nlohmann::json& args = invocation.args;
  const nlohmann::json options =
      args.is_object() && args.contains("options") && args["options"].is_object()
          ? args["options"]
          : nlohmann::json::object();
  if (operation == "open") {
    show_file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, options, std::move(invocation.responder));
  } else if (operation == "save") {
    show_file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, options, std::move(invocation.responder));
  } else if (operation == "message") {
    show_message(args, std::move(invocation.responder));
  } else {
    // The responder has not been moved from on this path, so the caller can still answer with it.
    return false;
  }
  return true;
}

void DialogFacility::show_file_chooser(GtkFileChooserAction action, const nlohmann::json& options,
                                       Responder responder) {
  const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const std::string title = text_option(options, "title", saving ? "Save File" : "Open File");
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.c_str(), parent_.get(), action, saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser);
  const bool multiple = !saving && options.value("multiple", false);
  gtk_file_chooser_set_select_multiple(as_chooser, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(as_chooser, saving);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  add_filters(as_chooser, options);
  apply_default_path(as_chooser, action, options);

  auto open = std::make_unique<OpenDialog>();
  open->facility = this;
  // The native chooser comes with a reference that is ours to release, unlike the message dialog
  // below, whose first reference belongs to GTK.
  open->dialog = adopt(G_OBJECT(chooser));
  open->multiple = multiple;
  open->responder = std::move(responder);
  open->response =
      SignalConnection(chooser, "response", G_CALLBACK(on_chooser_response), open.get());
  open_.push_back(std::move(open));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Answers null on cancel, an array when several files were allowed, even for one file, and
// otherwise a single path. GTK leaves out files with no local path, so an accepted choice can
// still end as null.
void DialogFacility::on_chooser_response(GtkNativeDialog* chooser, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  nlohmann::json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    nlohmann::json paths = nlohmann::json::array();
    for (GSList* item = files; item != nullptr; item = item->next) {
      const char* path = static_cast<const char*>(item->data);
      open->facility->file_scope_->add_picked(path);
      paths.push_back(path);
    }
    g_slist_free_full(files, g_free);
    if (open->multiple) {
      answer = paths;
    } else if (!paths.empty()) {
      answer = paths.at(0);
    }
  }
  // The answer goes first: finish() deletes the record, and the responder with it.
  open->responder(Payload{answer});
  open->facility->finish(open);
}

void DialogFacility::show_message(const nlohmann::json& args, Responder responder) {
  auto message = text_argument(args, "message", "message");
  if (!message) return responder(message.failure());
  const bool ask = args.is_object() && text_option(args, "buttons", "") == "OkCancel";
  // "%s" keeps the page's text from ever being read as a format, and the dialog's primary
  // text is plain (no markup) unless asked otherwise.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_.get(), GTK_DIALOG_DESTROY_WITH_PARENT, ask ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", message.value().c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(parent_.get()));

  auto open = std::make_unique<OpenDialog>();
  open->facility = this;
  open->dialog = retain(G_OBJECT(dialog));
  open->responder = std::move(responder);
  open->response =
      SignalConnection(dialog, "response", G_CALLBACK(on_message_response), open.get());
  open_.push_back(std::move(open));
  gtk_widget_show(dialog);
}

// Only the OK button answers true; Cancel and closing the box both give false, even when OK is the
// single button.
void DialogFacility::on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  open->responder(Payload{nlohmann::json(response == GTK_RESPONSE_OK)});
  // A native chooser is already hidden when it signals its response, but a message dialog stays up
  // until it is destroyed.
  gtk_widget_destroy(GTK_WIDGET(dialog));
  open->facility->finish(open);
}

void DialogFacility::finish(OpenDialog* dialog) {
  open_.remove_if(
      [dialog](const std::unique_ptr<OpenDialog>& open) { return open.get() == dialog; });
}

}  // namespace fenwara
