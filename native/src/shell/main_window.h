#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/application_context.h"
#include "core/async_runtime.h"
#include "core/command.h"
#include "core/command_router.h"
#include "core/file_scope.h"
#include "core/gobject_ptr.h"
#include "shell/desktop_theme.h"

namespace fenwara {

// What a facility may hold on to: the window it belongs to and the file-access scope.
struct FacilityContext {
  GtkWindow* window;
  std::string window_label;
  std::shared_ptr<FileScope> file_scope;
};

using FacilityFactory = std::function<std::unique_ptr<Facility>(const FacilityContext&)>;

// The application's own commands, with the runtime for those that run asynchronously.
using ApplicationCommands = std::function<bool(Invocation&, AsyncRuntime&)>;

struct WebsiteDataPaths {
  std::string data_directory;
  std::string cache_directory;
};

struct MainWindowParts {
  const ApplicationContext* context = nullptr;
  const WindowRecord* record = nullptr;
  WebsiteDataPaths website_data;
  std::vector<FacilityFactory> facilities;
  ApplicationCommands commands;
  GtkApplication* application = nullptr;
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
  ~MainWindow();

  GtkWindow* window() const { return window_.get(); }
  WebKitWebView* web_view() const { return web_view_.get(); }
  // True once the user has closed the window.
  bool closed() const { return closed_; }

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

  MainWindowParts parts_;
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> web_view_;
  std::shared_ptr<FileScope> file_scope_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  std::unique_ptr<AsyncRuntime> runtime_;
  std::unique_ptr<CommandRouter> router_;
  // Shared with every pending answer; false once the window is gone, so late answers are
  // dropped instead of reaching a page that no longer exists.
  std::shared_ptr<bool> page_alive_;
  std::unique_ptr<DesktopTheme> desktop_theme_;
  bool closed_ = false;
  std::vector<SignalConnection> signals_;
};

}  // namespace fenwara
