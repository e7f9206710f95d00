#include "shell/main_window.h"

#include <libsoup/soup.h>

#include <cstring>

#include "core/app_origin.h"
#include "core/envelope.h"
#include "core/start_scripts.h"
#include "shell/page_settings.h"
#include "shell/window_facility.h"

namespace fenwara {
namespace {

constexpr const char* kMessageHandler = "fenwara";

// How long a closing window waits for its page to answer: long enough for the page to store a
// large project, short enough that a hung page does not hold the window.
constexpr std::chrono::milliseconds kCloseGrace{1500};

struct ReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
  }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// What a pending call needs to be answered later. The message's script context is WebKit's: it
// keeps it only while the message's handler runs, and the engine under it only until some seconds
// pass without messages. Holding it for a slow call made our answer drop the last reference, which
// tore the engine down under WebKit and crashed the program then or at a later call; so it is only
// watched.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* message_reply, JSCContext* context)
      : reply(webkit_script_message_reply_ref(message_reply)), message_context(context) {}

  ReplyPtr reply;
  GWeakPtr<JSCContext> message_context;
};

void serve_embedded_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto* files = static_cast<const EmbeddedFiles*>(data);
  g_autoptr(GUri) uri =
      g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr || g_strcmp0(g_uri_get_host(uri), kAppHost.data()) != 0) {
    g_autoptr(GError) error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not an address of this host");
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  auto resolved = files->resolve(g_uri_get_path(uri));
  if (!resolved) {
    g_autoptr(GError) error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, resolved.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  // The decompressed buffer is handed to GLib without a copy and freed with the stream.
  auto buffer = std::make_unique<Bytes>(std::move(resolved.value().bytes));
  const void* data_start = buffer->data();
  const gsize size = buffer->size();
  GBytesPtr bytes(g_bytes_new_with_free_func(
      data_start, size, [](gpointer owned) { std::unique_ptr<Bytes>(static_cast<Bytes*>(owned)); },
      buffer.release()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  const char* type = resolved.value().content_type.c_str();
  webkit_uri_scheme_response_set_content_type(response.get(), type);
  // Also as a header: without it the page's fetch sees no Content-Type at all.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it over
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void apply_window_record(GtkWindow* window, const WindowRecord& record, const WindowIcon& icon) {
  gtk_window_set_title(window, record.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(record.width),
                              static_cast<int>(record.height));
  gtk_window_set_resizable(window, record.resizable);
  gtk_window_set_deletable(window, record.closable);
  gtk_window_set_decorated(window, record.decorations);
  gtk_window_set_keep_above(window, record.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, record.skip_taskbar);
  gtk_window_set_focus_on_map(window, record.focus);
  if (record.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (record.x && record.y) {
    gtk_window_move(window, static_cast<int>(*record.x), static_cast<int>(*record.y));
  }
  GdkGeometry geometry{};
  int hints = 0;
  if (record.min_width || record.min_height) {
    geometry.min_width = static_cast<int>(record.min_width.value_or(0));
    geometry.min_height = static_cast<int>(record.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (record.max_width || record.max_height) {
    geometry.max_width = static_cast<int>(record.max_width.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(record.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
  if (record.maximized) gtk_window_maximize(window);
  if (record.fullscreen) gtk_window_fullscreen(window);
  if (icon.rgba.size() == static_cast<std::size_t>(icon.width * icon.height * 4)) {
    GBytesPtr pixels(g_bytes_new_static(icon.rgba.data(), icon.rgba.size()));
    auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                  icon.width, icon.height, icon.width * 4));
    gtk_window_set_icon(window, pixbuf.get());
  }
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::create(MainWindowParts parts) {
  if (parts.context == nullptr || parts.record == nullptr) {
    return fail("the window needs an application context and a window record");
  }
  auto window = std::make_unique<MainWindow>(Key{}, std::move(parts));
  if (auto built = window->build(); !built) return built.failure();
  return window;
}

Toplevel::Toplevel(GtkWindow* window)
    : window_(retain(window)), destroyed_(window, "destroy", G_CALLBACK(on_destroy), this) {}

Toplevel::~Toplevel() {
  if (!closed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void Toplevel::on_destroy(GtkWidget*, gpointer self) {
  static_cast<Toplevel*>(self)->closed_ = true;
}

MainWindow::MainWindow(Key, MainWindowParts parts) : parts_(std::move(parts)) {}

Result<void> MainWindow::build() {
  const ApplicationContext& context = *parts_.context;
  const WindowRecord& record = *parts_.record;

  data_manager_ =
      record.incognito
          ? adopt(webkit_website_data_manager_new_ephemeral())
          : adopt(webkit_website_data_manager_new(
                "base-data-directory", parts_.website_data.data_directory.c_str(),
                "base-cache-directory", parts_.website_data.cache_directory.c_str(), nullptr));
  web_context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  if (!data_manager_ || !web_context_) return fail("cannot create the web view's context");

  const std::string scheme(kAppScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  auto files = std::make_unique<EmbeddedFiles>(context.embedded_files);
  webkit_web_context_register_uri_scheme(
      web_context_.get(), scheme.c_str(), serve_embedded_file, files.release(),
      [](gpointer owned) { std::unique_ptr<EmbeddedFiles>(static_cast<EmbeddedFiles*>(owned)); });

  desktop_theme_ = std::make_unique<DesktopTheme>();
  GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (toplevel == nullptr) return fail("cannot create the window");
  GtkWindow* window = window_.emplace(GTK_WINDOW(toplevel)).get();
  apply_window_record(window, record, context.default_window_icon);
  if (parts_.application != nullptr) gtk_application_add_window(parts_.application, window);
  signals_.emplace_back(window, "destroy", G_CALLBACK(on_destroy), this);
  signals_.emplace_back(window, "delete-event", G_CALLBACK(on_delete_event), this);

  // Facilities: the shell's own window area first, then the registered ones in order.
  file_scope_ = std::make_shared<FileScope>(g_get_home_dir());
  const FacilityContext facility_context{window, record.label, file_scope_,
                                         parts_.website_data.data_directory};
  facilities_.push_back(std::make_unique<WindowFacility>(window, record.label));
  for (const FacilityFactory& factory : parts_.facilities) {
    facilities_.push_back(factory(facility_context));
  }
  std::vector<Facility*> facility_list;
  for (const auto& facility : facilities_) facility_list.push_back(facility.get());
  ApplicationCommands commands =
      parts_.commands ? parts_.commands(facility_context) : ApplicationCommands();
  router_ = std::make_unique<CommandRouter>(
      context.permission_authority, std::move(facility_list),
      [this, commands = std::move(commands)](Invocation& invocation) {
        return commands && commands(invocation, runtime());
      });

  content_manager_ = adopt(webkit_user_content_manager_new());
  add_start_script(content_manager_.get(), scripts::kBridge);
  for (const auto& facility : facilities_) {
    add_start_script(content_manager_.get(), facility->start_script());
  }
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content_manager_.get(), kMessageHandler, nullptr)) {
    return fail("cannot register the page's message handler");
  }
  signals_.emplace_back(content_manager_.get(), "script-message-with-reply-received::fenwara",
                        G_CALLBACK(on_script_message), this);

  auto settings = new_page_settings(record.devtools.value_or(false));

  web_view_ = adopt_floating(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                   content_manager_.get(), "settings", settings.get(), nullptr)));
  if (!web_view_) return fail("cannot create the web view");
  signals_.emplace_back(web_view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  signals_.emplace_back(web_view_.get(), "permission-request", G_CALLBACK(on_permission_request),
                        this);
  signals_.emplace_back(web_context_.get(), "download-started", G_CALLBACK(on_download_started),
                        this);
  signals_.emplace_back(web_view_.get(), "close", G_CALLBACK(on_web_view_close), this);
  input_order_ = std::make_unique<InputOrder>(window, web_view_.get(), content_manager_.get());

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web_view_.get()));
  gtk_widget_show(GTK_WIDGET(web_view_.get()));
  if (record.visible) gtk_widget_show(GTK_WIDGET(window));
  webkit_web_view_load_uri(web_view_.get(), app_url(record.url).c_str());
  return {};
}

AsyncRuntime& MainWindow::runtime() {
  if (!runtime_) runtime_ = std::make_unique<AsyncRuntime>(g_main_context_default());
  return *runtime_;
}

CallOrigin MainWindow::caller() const {
  const char* uri = web_view_ ? webkit_web_view_get_uri(web_view_.get()) : nullptr;
  return CallOrigin{parts_.record->label, parts_.record->label,
                    uri != nullptr && is_app_origin(uri)};
}

void MainWindow::receive(const std::string& message, JSCContext* js_context,
                         WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, js_context);
  Responder responder([pending, page = std::weak_ptr<Page>(page_)](Answer answer) {
    const auto alive = page.lock();
    if (!alive) return;
    const std::string text = encode_answer(answer);
    // Still there while the handler runs; an answer given later goes in the window's own.
    GObjectPtr<JSCContext> context = pending->message_context.lock();
    if (!context) context = retain(alive->late_answers());
    const auto value = adopt(jsc_value_new_string(context.get(), text.c_str()));
    webkit_script_message_reply_return_value(pending->reply.get(), value.get());
  });

  auto invocation = decode_invocation(message);
  if (!invocation) return responder(invocation.failure());
  invocation.value().origin = caller();
  invocation.value().responder = std::move(responder);
  router_->route(std::move(invocation).value());
}

gboolean MainWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                       WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "malformed call from the page");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(value));
  window->receive(text.get(), jsc_value_get_context(value), reply);
  return TRUE;
}

gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && navigation_allowed(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // What the web view cannot show would become a download.
      if (webkit_response_policy_decision_is_mime_type_supported(
              WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    default:
      webkit_policy_decision_ignore(decision);
      return TRUE;
  }
}

gboolean MainWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                           gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

void MainWindow::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

void MainWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->page_.reset();
  window->closing_.reset();
}

// The user closes the window: the page is asked first, as a browser asks a tab it closes. It hears
// `beforeunload` and stores what it holds back (the store writes after a pause in the edits); the
// web view then signals "close". A page that does not answer in time is closed all the same.
gboolean MainWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (!window->closing_) {
    window->closing_.emplace(kCloseGrace, [window] { window->close_now(); });
    webkit_web_view_try_close(window->web_view_.get());
  }
  return TRUE;
}

// Also emitted for the page's own window.close(), which must not end the program: only a close
// the user asked for goes on. WebKit signals after 50 ms even when the page is still busy with
// `beforeunload` (storing a large project takes longer); a call into the page queues behind what it
// runs, so its answer says the page is done.
void MainWindow::on_web_view_close(WebKitWebView* view, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  if (!window->closing_) return;
  struct Waiter {
    MainWindow* window;
    std::weak_ptr<Page> page;
  };
  webkit_web_view_call_async_javascript_function(
      view, "return true;", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Waiter> waiter(static_cast<Waiter*>(data));
        g_autoptr(GError) ignored = nullptr;
        g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &ignored);
        // The page is gone when the window went meanwhile (the grace ran out).
        if (!waiter->page.expired()) waiter->window->close_now();
      },
      std::make_unique<Waiter>(Waiter{window, window->page_}).release());
}

void MainWindow::close_now() {
  closing_.reset();
  if (window_ && !window_->closed()) gtk_widget_destroy(GTK_WIDGET(window_->get()));
}

}  // namespace fenwara
