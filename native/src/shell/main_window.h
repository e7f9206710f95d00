#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/application_context.h"
#include "core/async_runtime.h"
#include "core/command.h"
#include "core/command_router.h"
#include "core/file_scope.h"
#include "core/gobject_ptr.h"
#include "shell/desktop_theme.h"
#include "shell/input_order.h"

namespace fenwara {

// What a facility may hold on to: the window it belongs to, the file-access scope and the
// application's data folder (where the web view keeps its storage).
struct FacilityContext {
  GtkWindow* window;
  std::string window_label;
  std::shared_ptr<FileScope> file_scope;
  std::string data_directory;
};

using FacilityFactory = std::function<std::unique_ptr<Facility>(const FacilityContext&)>;

// The application's own commands, with the runtime for those that run asynchronously.
using ApplicationCommands = std::function<bool(Invocation&, AsyncRuntime&)>;
// Makes them for a window, as a facility is made: they may hold on to its data folder.
using ApplicationCommandsFactory = std::function<ApplicationCommands(const FacilityContext&)>;

struct WebsiteDataPaths {
  std::string data_directory;
  std::string cache_directory;
};

struct MainWindowParts {
  const ApplicationContext* context = nullptr;
  const WindowRecord* record = nullptr;
  WebsiteDataPaths website_data;
  std::vector<FacilityFactory> facilities;
  ApplicationCommandsFactory commands;
  GtkApplication* application = nullptr;
};

// Owns a toplevel window: destroys it when dropped, unless the user has closed it already (GTK
// has destroyed it then, and destroying it again would run its teardown twice).
class Toplevel {
 public:
  explicit Toplevel(GtkWindow* window);
  Toplevel(const Toplevel&) = delete;
  Toplevel& operator=(const Toplevel&) = delete;
  ~Toplevel();

  GtkWindow* get() const { return window_.get(); }
  bool closed() const { return closed_; }

 private:
  static void on_destroy(GtkWidget*, gpointer self);

  GObjectPtr<GtkWindow> window_;
  SignalConnection destroyed_;
  bool closed_ = false;
};

// The window with its web view: serves the embedded files, carries the page's calls to the
// facilities and commands, and keeps the web view on the application's own origin.
class MainWindow {
  struct Key {
    explicit Key() = default;
  };

 public:
  static Result<std::unique_ptr<MainWindow>> create(MainWindowParts parts);
  MainWindow(Key, MainWindowParts parts);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_ ? window_->get() : nullptr; }
  WebKitWebView* web_view() const { return web_view_.get(); }
  // True once the user has closed the window.
  bool closed() const { return window_ && window_->closed(); }

 private:
  Result<void> build();
  void receive(const std::string& message, JSCContext* js_context, WebKitScriptMessageReply* reply);
  CallOrigin caller() const;
  AsyncRuntime& runtime();

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                        gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_web_view_close(WebKitWebView*, gpointer self);
  void close_now();

  // Members go in reverse order, each before what it uses: the page first, then the signal
  // handlers that reach this object, the router, the runtime (its workers are stopped and
  // joined), the facilities, and last the window and the web view's objects.
  MainWindowParts parts_;
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<WebKitWebView> web_view_;
  std::optional<Toplevel> window_;
  std::unique_ptr<DesktopTheme> desktop_theme_;
  std::shared_ptr<FileScope> file_scope_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  std::unique_ptr<AsyncRuntime> runtime_;
  std::unique_ptr<CommandRouter> router_;
  std::vector<SignalConnection> signals_;
  std::unique_ptr<InputOrder> input_order_;
  // Lives while the page can take answers; pending answers hold it weakly, so an answer that
  // arrives after the window is gone (closed or destroyed) is dropped.
  class Page {
   public:
    // The script context for answers given after their message's handler has returned; made on
    // first use and kept as long as the page, so no answer ever ends a script engine.
    JSCContext* late_answers() {
      if (!late_answers_) late_answers_ = adopt(jsc_context_new());
      return late_answers_.get();
    }

   private:
    GObjectPtr<JSCContext> late_answers_;
  };
  std::shared_ptr<Page> page_ = std::make_shared<Page>();
  // Set while the page is asked before the window closes; the window goes when it runs out.
  std::optional<Timeout> closing_;
};

}  // namespace fenwara
