// The host end to end: the real window and web view under Xvfb, driven through the page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatch.h"
#include "app/run_inner.h"
#include "core/app_origin.h"
#include "core/fs_facility.h"
#include "core/opener_facility.h"
#include "shell/desktop_theme.h"
#include "shell/dialog_facility.h"
#include "shell/main_window.h"
#include "support/main_loop.h"

namespace fenwara::generated {
const EmbeddedTable& fixture_e2e_site();
}  // namespace fenwara::generated

namespace fenwara {
namespace {

using fenwara::test_support::pump_until;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The path this test binary was started with, set by main() before anything else.
// LocalStorage.SurvivesARestart spawns it again to get a second process on the same data.
const char* g_self = nullptr;

// A stand-in for the desktop portal's settings on the test's own session bus.
struct FakePortal {
  // Stays null when there is no session bus. Changing the scheme emits on this connection, so a
  // test must check `owned` before it calls change_portal_color_scheme.
  GDBusConnection* connection = nullptr;
  // The value ReadOne answers with, in the portal's own numbering: 1 prefers dark, 2 prefers
  // light, 0 has no preference.
  guint32 color_scheme = 1;
  // True only when the bus made this connection the primary owner of the portal's name. If another
  // process already holds the name, it stays false and the light or dark test fails at its first
  // assertion.
  bool owned = false;
} g_portal;

// GDBus checks an incoming call against this description before it reaches answer_portal_call, so
// that function can unpack two strings without checking their types. A change to the arguments
// here has to be matched by the format strings below.
constexpr const char* kPortalXml = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

// Serves ReadOne for the one setting the tests change and answers any other with the portal's
// NotFound error. GDBus calls it from the main context, so a question is answered only while the
// test pumps its loop. The two strings are borrowed from `parameters` and must not be freed.
void answer_portal_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const char* name_space = nullptr;
  const char* key = nullptr;
  g_variant_get(parameters, "(&s&s)", &name_space, &key);
  if (g_strcmp0(method, "ReadOne") == 0 &&
      g_strcmp0(name_space, "org.freedesktop.appearance") == 0 &&
      g_strcmp0(key, "color-scheme") == 0) {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(v)", g_variant_new_uint32(g_portal.color_scheme)));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "no such setting");
  }
}

// Puts the object on the bus before asking for the name, so that whoever sees the name owned finds
// something that answers behind it. The steps are synchronous, so `owned` is settled on return.
// Without a bus it returns early and leaves g_portal as it was.
void start_fake_portal() {
  g_autoptr(GError) error = nullptr;
  g_portal.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (g_portal.connection == nullptr) return;
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
  static const GDBusInterfaceVTable vtable{answer_portal_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(g_portal.connection, "/org/freedesktop/portal/desktop",
                                    node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      g_portal.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u /* no queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  guint32 outcome = 0;
  if (reply != nullptr) g_variant_get(reply, "(u)", &outcome);
  // Reply 1 to RequestName means primary owner. With the no-queue flag a name that is already
  // taken gives another code at once, and a failed call leaves 0, so both count as not owned.
  g_portal.owned = outcome == 1;
}

// Stores the new value before it sends the signal, so a listener that answers the signal by
// calling ReadOne gets the same number. Emitting only queues the message; the page sees the change
// once the loop has been pumped.
void change_portal_color_scheme(guint32 scheme) {
  g_portal.color_scheme = scheme;
  g_dbus_connection_emit_signal(g_portal.connection, nullptr, "/org/freedesktop/portal/desktop",
                                "org.freedesktop.portal.Settings", "SettingChanged",
                                g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                              g_variant_new_uint32(scheme)),
                                nullptr);
}

// The condition is never true, so this runs the loop for the whole span. It suits checks that
// something does not happen, where there is no event to wait for.
void pump_for(std::chrono::milliseconds span) {
  pump_until([] { return false; }, span);
}

// Gives the message dialogs on screen at this moment, in whatever order GTK lists its toplevels.
// The pointers are borrowed: only the list is freed here, and a box destroyed later leaves its
// entry dangling, so callers ask again instead of keeping the result.
std::vector<GtkWindow*> message_boxes() {
  std::vector<GtkWindow*> boxes;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      boxes.push_back(GTK_WINDOW(item->data));
    }
  }
  g_list_free(toplevels);
  return boxes;
}

// Returns null while no chooser is visible, which is what the tests poll on. With several open,
// the last one in GTK's list wins. The pointer is borrowed and is good only until the dialog goes.
GtkWindow* file_chooser() {
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_WINDOW(item->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

// A box that parses its text as markup yields the fixed word "<markup>", which matches none of the
// expected messages. A test comparing texts therefore also proves that page text is shown
// literally.
std::string box_text(GtkWindow* box) {
  g_autofree char* text = nullptr;
  gboolean markup = TRUE;
  g_object_get(box, "text", &text, "use-markup", &markup, nullptr);
  return markup ? "<markup>" : text;
}

// One window on the test page, with the real facilities; the opener only records what it
// would launch, and http_get_json runs a stand-in body.
class HostWindow {
 public:
  // Builds the context first, because the window parts hold pointers into it, and returns only
  // once the page has loaded, so a test may run script straight away. The facility lambdas capture
  // `this`, so the object must stay where it was built; the fixture constructs it in place with
  // emplace. Failure to create or load throws, which fails the test.
  explicit HostWindow(std::string data_directory, app::HttpGetJsonBody body = echo_body())
      : context_(app::run_inner(EmbeddedFiles(generated::fixture_e2e_site()))) {
    MainWindowParts parts;
    parts.context = &*context_;
    parts.record = &context_->configuration.windows.front();
    parts.website_data = {data_directory + "/data", data_directory + "/cache"};
    parts.facilities = {
        [](const FacilityContext& shell) {
          return std::make_unique<DialogFacility>(shell.window, shell.file_scope);
        },
        [](const FacilityContext& shell) { return std::make_unique<FsFacility>(shell.file_scope); },
        [this](const FacilityContext& shell) {
          // Records the address and reports success at once, so the page's call resolves as if a
          // program had been started while nothing is launched on the test machine.
          return std::make_unique<OpenerFacility>(shell.file_scope,
                                                  [this](const std::string& uri, auto done) {
                                                    launched_.push_back(uri);
                                                    done({});
                                                  });
        },
    };
    // The body is copied into the handler that this factory returns, so it lives as long as the
    // window's command handler does. Anything the body captures by reference must live that long
    // too.
    parts.commands = [body](const FacilityContext& shell) -> ApplicationCommands {
      return [bodies = app::CommandBodies{body, shell.data_directory}](Invocation& invocation,
                                                                       AsyncRuntime& runtime) {
        return app::dispatch_command(invocation, runtime, bodies);
      };
    };
    auto created = MainWindow::create(std::move(parts));
    if (!created) throw std::runtime_error(created.error());
    window_ = std::move(created).value();
    if (!pump_until([&] { return loaded(); })) throw std::runtime_error("the page did not load");
  }

  static app::HttpGetJsonBody echo_body() {
    return [](const std::string& url, std::stop_token) {
      return Answer(Payload{json{{"fetched", url}}});
    };
  }

  // Runs `body` as an async function in the page and gives its result as JSON text.
  std::string js(const std::string& body) {
    // Empty means the script is still running. The callback fills it with either a result or an
    // error text, and the loop below stops as soon as it holds something.
    std::optional<std::string> result;
    // WebKit wraps the body in an async function, so it may use `await`, and its `return` value
    // becomes the result. `return true;` comes back as the text "true".
    webkit_web_view_call_async_javascript_function(
        window_->web_view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* outcome, gpointer data) {
          auto* result = static_cast<std::optional<std::string>*>(data);
          g_autoptr(GError) error = nullptr;
          g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), outcome, &error);
          if (value == nullptr) {
            *result = std::string("script error: ") + error->message;
          } else if (jsc_value_is_undefined(value)) {
            *result = "undefined";
          } else {
            g_autofree char* text = jsc_value_to_json(value, 0);
            *result = text != nullptr ? text : "unserialisable";
          }
        },
        &result);
    if (!pump_until([&] { return result.has_value(); })) return "script timed out";
    return *result;
  }

  // The script context WebKit gives the page's messages in, held weakly: the page posts one to a
  // handler of the test's own.
  std::unique_ptr<GWeakPtr<JSCContext>> message_context() {
    // The handler has to be registered before the script posts, since messageHandlers.probe exists
    // in the page only from then on. The callback keeps a strong reference just long enough to
    // make the weak pointer, and the signal is disconnected before its target variable goes out of
    // scope. Returns null if the message never arrived.
    WebKitUserContentManager* manager =
        webkit_web_view_get_user_content_manager(window_->web_view());
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "probe",
                                                                           nullptr);
    GObjectPtr<JSCContext> context;
    SignalConnection received(manager, "script-message-with-reply-received::probe",
                              G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value,
                                             WebKitScriptMessageReply*, gpointer seen) -> gboolean {
                                *static_cast<GObjectPtr<JSCContext>*>(seen) =
                                    retain(jsc_value_get_context(value));
                                return FALSE;
                              }),
                              &context);
    js("window.webkit.messageHandlers.probe.postMessage(null); return true;");
    pump_until([&] { return context != nullptr; });
    received.disconnect();
    webkit_user_content_manager_unregister_script_message_handler(manager, "probe");
    if (!context) return nullptr;
    // The strong reference in `context` is dropped on return, so the caller's pointer does not
    // itself prolong the context's life. Its lock() gives null once every other holder has let go.
    return std::make_unique<GWeakPtr<JSCContext>>(context.get());
  }

  // The failure texts js() returns, such as "undefined" or "script timed out", are not valid JSON.
  // They therefore land here as a test failure showing the text, and the caller gets a discarded
  // value that equals none of its expectations.
  json js_json(const std::string& body) {
    const std::string text = js(body);
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) ADD_FAILURE() << text;
    return value;
  }

  std::string uri() const { return webkit_web_view_get_uri(window_->web_view()); }
  GtkWindow* window() const { return window_->window(); }
  bool closed() const { return window_->closed(); }
  std::vector<std::string>& launched() { return launched_; }
  // Destroys the GTK window directly, without the delete-event that gtk_window_close sends, so
  // this is not the path a user's close takes. Calling it twice is harmless, but window_ is null
  // afterwards and the accessors that go through it must not be used.
  void close() {
    if (window_ && !window_->closed()) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

 private:
  // A view that has not begun loading also reports that it is not loading, so the address is
  // checked as well: it is null until a load has been started.
  bool loaded() const {
    return !webkit_web_view_is_loading(window_->web_view()) &&
           webkit_web_view_get_uri(window_->web_view()) != nullptr;
  }

  // Declared before window_ and so destroyed after it, because the window was given pointers to
  // this context and to a window record inside it.
  std::optional<ApplicationContext> context_;
  std::unique_ptr<MainWindow> window_;
  std::vector<std::string> launched_;
};

// Gives each test its own window and its own data directory. The host is optional so that a test
// can drop the default window and emplace another, with a different fetch body or on the same
// data.
class HostEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it must be writable and cannot be a string
    // literal. data_ takes a copy.
    char pattern[] = "/tmp/fenwara-e2e-XXXXXX";
    data_ = mkdtemp(pattern);
    host_.emplace(data_);
  }
  void TearDown() override {
    // The window goes first, while its data directory still exists. Message boxes a test left open
    // are destroyed next, or they would be counted by message_boxes() in the following test, and
    // the short pump lets the teardown work run before the files are removed.
    host_.reset();
    for (GtkWindow* box : message_boxes()) gtk_widget_destroy(GTK_WIDGET(box));
    pump_for(20ms);
    fs::remove_all(data_);
  }
  HostWindow& host() { return *host_; }

  std::string data_;
  std::optional<HostWindow> host_;
};

TEST_F(HostEndToEnd, TheFlagAndTheBridgeAreThereBeforeTheFirstPageScript) {
  EXPECT_EQ(host().js_json("return window.__seenAtFirstScript;"),
            (json{{"desktop", true}, {"invoke", "function"}}));
}

TEST_F(HostEndToEnd, TheSchemeServesASecureOriginWithFetchAndModuleImports) {
  // crypto.randomUUID exists only in a secure context, so `uuid` would be false without one; 36 is
  // 32 hex digits and 4 hyphens. The address of a missing asset is expected to answer with the
  // HTML page and not an error, which `fallback` reads from the content type.
  const json probe = host().js_json(R"(
    const fetched = await fetch('./assets/probe.js').then((r) => r.text());
    const module = await import('./assets/probe.js');
    return {
      secure: window.isSecureContext,
      uuid: typeof crypto.randomUUID === 'function' && crypto.randomUUID().length,
      fetched: fetched.trim(),
      imported: module.answer,
      fallback: await fetch('./assets/missing.js').then((r) => r.headers.get('content-type')),
    };)");
  EXPECT_EQ(probe, (json{{"secure", true},
                         {"uuid", 36},
                         {"fetched", "export const answer = 42;"},
                         {"imported", 42},
                         {"fallback", "text/html"}}));
  EXPECT_EQ(host().uri(), app_url("index.html"));
}

TEST_F(HostEndToEnd, CallsRoundTripAndRejectWithPlainStrings) {
  EXPECT_EQ(host().js_json(R"(
    return await window.__FENWARA_BRIDGE__.invoke('plugin:window|set_title',
        { label: 'main', value: 'Fenwara ✓ round trip' });)"),
            json(nullptr));
  EXPECT_STREQ(gtk_window_get_title(host().window()), "Fenwara ✓ round trip");

  EXPECT_EQ(host().js_json(R"(
    return await window.__FENWARA_BRIDGE__.invoke('http_get_json', { url: 'https://example.test/m.json' });)"),
            (json{{"fetched", "https://example.test/m.json"}}));

  // Turns a rejection into data, so the test can see that the page receives a bare string and not
  // an Error object. A call that wrongly succeeds shows up as 'resolved'.
  const json rejections = host().js_json(R"(
    const outcome = async (command, args) => {
      try {
        await window.__FENWARA_BRIDGE__.invoke(command, args);
        return 'resolved';
      } catch (error) {
        return { type: typeof error, isError: error instanceof Error, text: error };
      }
    };
    return [
      await outcome('plugin:window|close', {}),
      await outcome('no_such_command', {}),
      await outcome('http_get_json', {}),
    ];)");
  // Stops the test here if the script failed, since the lines below index into the array.
  ASSERT_EQ(rejections.size(), 3u) << rejections;
  EXPECT_EQ(rejections[0], (json{{"type", "string"},
                                 {"isError", false},
                                 {"text", "Command plugin:window|close not allowed by ACL"}}));
  EXPECT_EQ(rejections[1]["text"], "Command no_such_command not found");
  EXPECT_EQ(rejections[2]["type"], "string");
}

TEST_F(HostEndToEnd, BytesCrossTheBridgeBothWays) {
  // File access is scoped to the home directory, which main() has pointed at a temporary one, so
  // this path may be written without a dialog.
  const std::string path = std::string(g_get_home_dir()) + "/all-bytes.bin";
  // Sends the values 0 to 255 once each, which includes a zero byte and sequences that are not
  // valid UTF-8, so any text conversion on the way would change them. The path travels
  // percent-encoded in a header because the body is the raw bytes. `every` is true for an empty
  // array, so the length is compared too.
  const json written = host().js_json(R"(
    const bytes = new Uint8Array(256).map((_, i) => i);
    await window.__FENWARA_BRIDGE__.invoke('plugin:fs|write_file', bytes,
        { headers: { path: encodeURIComponent(')" +
                                      path + R"('), options: '{}' } });
    const back = await window.__FENWARA_BRIDGE__.invoke('plugin:fs|read_text_file',
        { path: ')" + path + R"(' });
    return { isBytes: back instanceof Uint8Array, same: back.every((v, i) => v === i), length: back.length };)");
  EXPECT_EQ(written, (json{{"isBytes", true}, {"same", true}, {"length", 256}}));
  EXPECT_EQ(fs::file_size(path), 256u);
  fs::remove(path);
}

TEST_F(HostEndToEnd, AFileWithAByteOrderMarkReadsBackWithoutIt) {
  const std::string path = std::string(g_get_home_dir()) + "/with-bom.fenwara.json";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the page reads them. EF BB BF is the UTF-8 byte order mark, and E8 8A AC encodes 芬.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF{\"projectName\":\"\xE8\x8A\xAC\"}";
  // The same decoding the interface's readTextFile applies to the host's bytes.
  const json read = host().js_json(R"(
    const bytes = await window.__FENWARA_BRIDGE__.invoke('plugin:fs|read_text_file', { path: ')" +
                                   path + R"(' });
    return { head: Array.from(bytes.slice(0, 3)), text: new TextDecoder('utf-8').decode(bytes) };)");
  // The host hands over the mark unchanged, as `head` shows, and TextDecoder drops it by default.
  // So the text starts with the brace, which JSON parsing needs.
  EXPECT_EQ(read, (json{{"head", {0xEF, 0xBB, 0xBF}}, {"text", "{\"projectName\":\"芬\"}"}}));
  fs::remove(path);
}

TEST_F(HostEndToEnd, DialogsAnswerNullWhenCancelledAndAPickedPathBecomesWritable) {
  // The promise is parked on `window` and the script returns at once. Awaiting it here would keep
  // js() waiting for an answer that the test itself has to give in the dialog.
  host().js(R"(
    window.__dialog = window.__FENWARA_BRIDGE__.invoke('plugin:dialog|open', { options:
        { multiple: false, title: 'Open Project',
          filters: [{ name: 'Fenwara Project', extensions: ['fenwara.json', 'json'] }] } });
    return true;)");
  ASSERT_TRUE(pump_until([] { return file_chooser() != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(file_chooser()), "Open Project");
  gtk_dialog_response(GTK_DIALOG(file_chooser()), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(host().js_json("return await window.__dialog;"), json(nullptr));

  // This directory lies outside the home, so writing there is refused until the user picks a file
  // in it.
  char pattern[] = "/tmp/fenwara-picked-XXXXXX";
  const std::string outside = mkdtemp(pattern);
  const std::string picked = outside + "/picked.fenwara.json";
  const auto write_to = [&](const std::string& path) {
    return host().js_json(R"(
      try {
        await window.__FENWARA_BRIDGE__.invoke('plugin:fs|write_text_file',
            new TextEncoder().encode('{"version":6}'),
            { headers: { path: encodeURIComponent(')" +
                          path + R"('), options: '{}' } });
        return 'written';
      } catch (error) {
        return error;
      })");
  };
  EXPECT_EQ(write_to(picked), "forbidden path: " + picked);

  host().js(R"(
    window.__dialog = window.__FENWARA_BRIDGE__.invoke('plugin:dialog|save', { options:
        { title: 'Save Project', defaultPath: 'Untitled.fenwara.json' } });
    return true;)");
  ASSERT_TRUE(pump_until([] { return file_chooser() != nullptr; }));
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(file_chooser()), outside.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(file_chooser()), "picked.fenwara.json");
  gtk_dialog_response(GTK_DIALOG(file_chooser()), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(host().js_json("return await window.__dialog;"), picked);
  // The same write that was refused above now succeeds, so it was the accepted dialog that opened
  // the path. The next line shows that the permission covers that one file and not its directory.
  EXPECT_EQ(write_to(picked), "written");
  EXPECT_EQ(write_to(outside + "/other.json"), "forbidden path: " + outside + "/other.json");
  fs::remove_all(outside);
}

// A text with half a surrogate pair (a project name cut in the middle of a character, say) still
// reaches the host: as a dialog's title, a proposed file name, a path or a message it arrives with
// U+FFFD in that place. A file's content travels as bytes and keeps every character.
TEST_F(HostEndToEnd, TextsWithALoneSurrogateReachTheHostWellFormed) {
  host().js(R"(
    window.__dialog = window.__FENWARA_BRIDGE__.invoke('plugin:dialog|save', { options:
        { title: 'Save \uDBFF As', defaultPath: 'Bracket \uDBFF.fenwara.json',
          filters: [{ name: 'Fenwara \uDC00', extensions: ['fenwara.json'] }] } })
      .catch((error) => 'rejected: ' + error);
    return true;)");
  ASSERT_TRUE(pump_until([] { return file_chooser() != nullptr; }))
      << host().js("return await window.__dialog;");
  EXPECT_STREQ(gtk_window_get_title(file_chooser()), "Save \uFFFD As");
  g_autofree char* proposed = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(file_chooser()));
  EXPECT_STREQ(proposed, "Bracket \uFFFD.fenwara.json");
  const std::string picked = std::string(g_get_home_dir()) + "/lone \uFFFD.fenwara.json";
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(file_chooser()), g_get_home_dir());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(file_chooser()), "lone \uFFFD.fenwara.json");
  gtk_dialog_response(GTK_DIALOG(file_chooser()), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(host().js_json("return await window.__dialog;"), picked);

  // The content as the interface writes a project: JSON keeps the half pair as an escape.
  const json written = host().js_json(R"(
    const text = JSON.stringify({ projectName: 'Bracket \uDBFF' });
    try {
      await window.__FENWARA_BRIDGE__.invoke('plugin:fs|write_text_file',
          new TextEncoder().encode(text),
          { headers: { path: encodeURIComponent(')" +
                                      picked + R"('), options: '{}' } });
      return 'written';
    } catch (error) {
      return error;
    })");
  EXPECT_EQ(written, "written");
  std::ifstream in(picked, std::ios::binary);
  // Both sides hold the six characters of the escape, since the expected text is a raw string and
  // the file is read as bytes.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            R"({"projectName":"Bracket \udbff"})");
  fs::remove(picked);

  host().js("window.alert('Saved \\uDBFF'); return true;");
  ASSERT_TRUE(pump_until([] { return message_boxes().size() == 1; }));
  EXPECT_EQ(box_text(message_boxes().front()), "Saved \uFFFD");
}

TEST_F(HostEndToEnd, AlertReturnsAtOnceWithPlainTextBoxes) {
  const json ran = host().js_json(R"(
    window.alert('first message');
    window.alert('<b>%s%n</b> & more');
    return 'after the alerts';)");
  EXPECT_EQ(ran, "after the alerts");
  // Both boxes are up together and the script has already ended, so neither alert waited for the
  // user to dismiss it.
  ASSERT_TRUE(pump_until([] { return message_boxes().size() == 2; }));
  std::vector<std::string> texts;
  for (GtkWindow* box : message_boxes()) texts.push_back(box_text(box));
  // The order of GTK's toplevels is not something to rely on. Sorted, the text starting with '<'
  // comes before the one starting with 'f'.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"<b>%s%n</b> & more", "first message"}));
}

TEST_F(HostEndToEnd, ThePageFollowsTheDesktopsLightOrDarkPreference) {
  ASSERT_TRUE(g_portal.owned) << "the test could not stand in for the desktop portal";
  // Used as a polling condition: each check runs a script in the page, so the test waits for the
  // preference to reach the media query and not just the host.
  const auto page_is_dark = [&] {
    return host().js_json("return matchMedia('(prefers-color-scheme: dark)').matches;");
  };
  change_portal_color_scheme(1);
  EXPECT_TRUE(pump_until([&] { return page_is_dark() == true; }, 5s));
  change_portal_color_scheme(2);
  EXPECT_TRUE(pump_until([&] { return page_is_dark() == false; }, 5s));
  // A new window reads the current preference at start.
  change_portal_color_scheme(1);
  host_.reset();
  // Clears the scheme between the two windows, so the dark page expected below is not simply left
  // over from the first one.
  apply_color_scheme(0);
  host_.emplace(data_);
  EXPECT_TRUE(pump_until([&] { return page_is_dark() == true; }, 5s));
}

TEST_F(HostEndToEnd, NavigationStaysOnTheApplicationOrigin) {
  const std::string page = host().uri();
  host().js("window.location.href = 'https://example.invalid/elsewhere'; return true;");
  // A blocked navigation gives no event to wait for, so the loop runs long enough for one that got
  // through to show in the address.
  pump_for(300ms);
  host().js(R"(
    const a = document.createElement('a');
    a.href = 'http://example.invalid/plain-link';
    document.body.append(a);
    a.click();
    return true;)");
  pump_for(300ms);
  EXPECT_EQ(host().js_json("return window.open('https://example.invalid/popup');"), json(nullptr));
  pump_for(300ms);
  EXPECT_EQ(host().uri(), page);
  // The page's own global is still there, so the document was not replaced by another. The empty
  // list after it shows that a refused navigation is not handed to the system handler either.
  EXPECT_EQ(host().js_json("return window.__seenAtFirstScript.desktop;"), true);
  EXPECT_TRUE(host().launched().empty());
}

// One row of the link table. `event` is a JavaScript object literal spread into the click's
// options, and a null `launched` means that nothing may be opened.
struct LinkClick {
  const char* name;
  const char* href;
  const char* target;
  const char* event;  // MouseEvent options
  const char* launched;
};

TEST_F(HostEndToEnd, LinkClicksThatWouldOpenAWindowGoToTheSystemHandler) {
  const LinkClick clicks[] = {
      {"blank mail", "mailto:team@example.test", "_blank", "{}", "mailto:team@example.test"},
      {"blank web", "https://example.test/guide", "_blank", "{}", "https://example.test/guide"},
      {"ctrl web", "https://example.test/ctrl", "", "{ctrlKey: true}", "https://example.test/ctrl"},
      {"shift tel", "tel:+4912345", "", "{shiftKey: true}", "tel:+4912345"},
      {"plain web", "https://example.test/plain", "", "{}", nullptr},
      {"middle button", "https://example.test/middle", "_blank", "{button: 1}", nullptr},
      {"alt held", "https://example.test/alt", "_blank", "{altKey: true}", nullptr},
      {"local file", "file:///etc/hosts", "_blank", "{}", nullptr},
      {"data address", "data:text/plain,hello", "_blank", "{}", nullptr},
  };
  for (const LinkClick& click : clicks) {
    // Starts each row from an empty list, so an address opened late or twice is not hidden by an
    // earlier row's result.
    host().launched().clear();
    host().js(std::string(R"(
      const a = document.createElement('a');
      a.href = ')") +
              click.href + R"(';
      a.target = ')" +
              click.target + R"(';
      a.textContent = 'link';
      document.body.append(a);
      a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ...)" +
              click.event + R"( }));
      a.remove();
      return true;)");
    pump_for(100ms);
    EXPECT_EQ(host().launched(), click.launched ? std::vector<std::string>{click.launched}
                                                : std::vector<std::string>{})
        << click.name;
  }
  // A click the page has already handled is left alone.
  host().launched().clear();
  host().js(R"(
    const a = document.createElement('a');
    a.href = 'https://example.test/handled';
    a.target = '_blank';
    a.addEventListener('click', (event) => event.preventDefault());
    document.body.append(a);
    a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    return true;)");
  pump_for(100ms);
  EXPECT_TRUE(host().launched().empty());
  // Holds after all the rows, including the plain web link without a target, which would have
  // taken the page away if the origin rule had let it.
  EXPECT_EQ(host().uri(), app_url("index.html"));
}

TEST_F(HostEndToEnd, ClosingTheWindowDuringAnHttpCallEndsPromptly) {
  // SetUp has already opened a window with the echo body; it has to go before a second one is
  // built on the same data directory.
  host_.reset();
  // Atomic because the fetch body runs off the main thread: it loops until it is stopped, while
  // this thread goes on pumping and then closes the window.
  std::atomic<bool> started{false};
  std::atomic<bool> saw_stop{false};
  host_.emplace(data_, [&](const std::string&, std::stop_token stop) {
    started = true;
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    saw_stop = true;
    return Answer(Payload{json("never delivered")});
  });
  host().js(R"(
    window.__FENWARA_BRIDGE__.invoke('http_get_json', { url: 'https://hangs.test/' });
    return true;)");
  ASSERT_TRUE(pump_until([&] { return started.load(); }));
  const auto before = std::chrono::steady_clock::now();
  // Timed around the close alone. The body ends only when a stop is requested, so saw_stop shows
  // that closing requested it, and the two-second limit shows that closing did not hang on the
  // call.
  host().close();
  const auto took = std::chrono::steady_clock::now() - before;
  pump_for(100ms);
  EXPECT_TRUE(saw_stop);
  EXPECT_LT(took, 2s);
}

// The script context of the page's messages is WebKit's: it keeps it only while the message's
// handler runs, and the engine under it only until some seconds pass without messages. A pending
// call must not keep it, or its answer drops the last reference and tears the engine down under
// WebKit, which crashed the program then or at a later call. The answer still reaches the page, and
// so do those of later calls.
TEST_F(HostEndToEnd, APendingCallKeepsNoScriptContextOfWebKitsAndIsStillAnswered) {
  host_.reset();
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  // Only the slow address waits, so the later calls are answered at once. The loop also watches
  // the stop token, so closing the window ends it even if `release` is never set.
  host_.emplace(data_, [&](const std::string& url, std::stop_token stop) {
    if (url == "https://slow.test/") {
      started = true;
      while (!release && !stop.stop_requested()) std::this_thread::sleep_for(1ms);
    }
    return Answer(Payload{json{{"fetched", url}}});
  });
  host().js(R"(
    window.__late = window.__FENWARA_BRIDGE__.invoke('http_get_json', { url: 'https://slow.test/' });
    return true;)");
  ASSERT_TRUE(pump_until([&] { return started.load(); }));

  // Posted right after the pending call, so it comes in the same context.
  const auto context = host().message_context();
  ASSERT_NE(context, nullptr) << "the test's own message never came";
  // lock() gives a temporary strong reference that is dropped again in the same expression, so
  // polling does not keep the context alive. The call is still pending here, as `release` is set
  // only afterwards.
  EXPECT_TRUE(pump_until([&] { return !context->lock(); }, 2s))
      << "the pending call keeps WebKit's script context alive";
  release = true;
  EXPECT_EQ(host().js_json("return await window.__late;"),
            (json{{"fetched", "https://slow.test/"}}));
  for (const char* url : {"https://one.test/", "https://two.test/"}) {
    EXPECT_EQ(host().js_json(std::string("return await window.__FENWARA_BRIDGE__.invoke("
                                         "'http_get_json', { url: '") +
                             url + "' });"),
              (json{{"fetched", url}}));
  }
}

// Closing asks the page first, as a browser asks a tab: it hears beforeunload, and the window goes
// once the page is done with it (storing a large project takes a while), not after WebKit's own
// 50 ms. The page cannot close the window itself, and a page that does not answer does not hold
// it for long.
TEST_F(HostEndToEnd, ClosingTheWindowAsksThePageFirst) {
  // The page may not close its own window, so after a fair wait it must still be open.
  host().js("window.close(); return true;");
  pump_for(300ms);
  EXPECT_FALSE(host().closed());

  // The handler keeps the page busy for 400 ms and only then sends its title call. A window that
  // went any earlier would be destroyed with its old title.
  host().js(R"(
    addEventListener('beforeunload', () => {
      for (const end = Date.now() + 400; Date.now() < end;) {}
      window.__FENWARA_BRIDGE__.invoke('plugin:window|set_title', { label: 'main', value: 'asked' });
    });
    return true;)");
  // Filled by the destroy handler, the last moment the title can be read. Finding 'asked' there
  // proves that a call made during beforeunload was carried out before the window went.
  std::string title_when_destroyed;
  SignalConnection destroyed(
      host().window(), "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer seen) {
        *static_cast<std::string*>(seen) = gtk_window_get_title(GTK_WINDOW(widget));
      }),
      &title_when_destroyed);
  gtk_window_close(host().window());
  EXPECT_FALSE(host().closed());
  ASSERT_TRUE(pump_until([&] { return host().closed(); }, 5s));
  EXPECT_EQ(title_when_destroyed, "asked");
}

TEST_F(HostEndToEnd, APageThatDoesNotAnswerDoesNotHoldTheWindow) {
  // The page blocks for 8 seconds, well past the 5 the test waits, so the window can close in time
  // only if the host stops waiting. The tighter 3-second limit then bounds how long it did wait.
  host().js(R"(
    addEventListener('beforeunload', () => {
      for (const end = Date.now() + 8000; Date.now() < end;) {}
    });
    return true;)");
  const auto before = std::chrono::steady_clock::now();
  gtk_window_close(host().window());
  ASSERT_TRUE(pump_until([&] { return host().closed(); }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
}

// A loopback server for the shipped http_get_json body: JSON documents of several kinds, and a
// missing one.
class LoopbackServer {
 public:
  // Binds to a free port chosen by the system, so parallel runs do not collide. Connections are
  // accepted from the main context and served on up to two threads, so a request gets through only
  // while the test pumps its loop.
  LoopbackServer() : service_(adopt(g_threaded_socket_service_new(2))) {
    g_autoptr(GError) error = nullptr;
    port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_.get()), nullptr, &error);
    g_signal_connect(service_.get(), "run", G_CALLBACK(serve), nullptr);
    g_socket_service_start(G_SOCKET_SERVICE(service_.get()));
  }
  ~LoopbackServer() { g_socket_service_stop(G_SOCKET_SERVICE(service_.get())); }
  std::string url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  // Handles one request per connection on a worker thread. The document table is built once and
  // only read afterwards, so the threads can share it without a lock.
  static gboolean serve(GThreadedSocketService*, GSocketConnection* connection, GObject*,
                        gpointer) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    std::string request;
    char buffer[1024];
    // A request may arrive in pieces, so it reads on until the blank line that ends the headers.
    // If the client closes or the read fails before that, the connection is dropped without an
    // answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const gssize n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
      if (n <= 0) return TRUE;
      request.append(buffer, n);
    }
    static const std::map<std::string, std::string> documents = {
        {"/release.json", R"({"version":"0.2.0","platforms":[]})"},
        {"/null.json", "null"},
        {"/zero.json", "0"},
        {"/false.json", "false"},
        {"/text.json", R"("café")"},
    };
    // Skips the four characters of "GET " and looks for the space after the target. In "GET
    // /null.json HTTP/1.1" that space is at index 14, so ten characters from index 4 give
    // "/null.json". Any other method, or a line without that space, gets the 404.
    const auto target_end = request.find(' ', 4);
    const auto document = request.rfind("GET ", 0) == 0 && target_end != std::string::npos
                              ? documents.find(request.substr(4, target_end - 4))
                              : documents.end();
    const bool found = document != documents.end();
    const std::string body = found ? document->second : "missing";
    // Content-Length counts bytes and not characters, which body.size() gives: the quoted "café"
    // is 7 bytes in UTF-8.
    const std::string response =
        std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    g_output_stream_write_all(out, response.data(), response.size(), nullptr, nullptr, nullptr);
    return TRUE;
  }

  GObjectPtr<GSocketService> service_;
  guint16 port_ = 0;
};

TEST_F(HostEndToEnd, HttpGetJsonFetchesThroughTheShippedBody) {
  const LoopbackServer server;
  host_.reset();
  host_.emplace(data_, app::http_get_json);
  json urls = json::array();
  for (const char* path : {"/release.json", "/null.json", "/zero.json", "/false.json", "/text.json",
                           "/nowhere.json"}) {
    urls.push_back(server.url(path));
  }
  // Each outcome records whether the value came back at all, so null is told from nothing.
  const json answers = host().js_json("const urls = " + urls.dump() + R"(;
    const outcome = (url) => window.__FENWARA_BRIDGE__.invoke('http_get_json', { url })
        .then((value) => ({ value, type: typeof value }), (error) => ({ error }));
    return await Promise.all(urls.map(outcome));)");
  EXPECT_EQ(answers, (json::array({{{"value", {{"version", "0.2.0"}, {"platforms", json::array()}}},
                                    {"type", "object"}},
                                   {{"value", nullptr}, {"type", "object"}},
                                   {{"value", 0}, {"type", "number"}},
                                   {{"value", false}, {"type", "boolean"}},
                                   {{"value", "café"}, {"type", "string"}},
                                   {{"error", "HTTP_404"}}})));
}

// A restart is a new process, so the two halves run as children of this test.
TEST(LocalStorage, SurvivesARestart) {
  char pattern[] = "/tmp/fenwara-storage-XXXXXX";
  const std::string data = mkdtemp(pattern);
  // New on each run, so the reading half can pass only with what this run's writing half stored.
  // It holds only letters, a hyphen and digits, so it can stand inside a JavaScript string without
  // escaping.
  const std::string value = "kept-" + std::to_string(g_random_int());
  for (const char* step : {"write", "read"}) {
    // Picks the single step test below. Its DISABLED_ prefix keeps it out of an ordinary run,
    // which is why the child also needs the flag that runs disabled tests.
    const std::string filter = "--gtest_filter=LocalStorageStep.DISABLED_Run";
    const char* argv[] = {g_self, filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
    g_auto(GStrv) env = g_get_environ();
    // g_environ_setenv takes over the array it is given and returns the one to use, so the result
    // must be assigned back each time.
    env = g_environ_setenv(env, "FENWARA_E2E_STEP", step, TRUE);
    env = g_environ_setenv(env, "FENWARA_E2E_DATA", data.c_str(), TRUE);
    env = g_environ_setenv(env, "FENWARA_E2E_VALUE", value.c_str(), TRUE);
    g_autofree char* output = nullptr;
    gint status = 0;
    g_autoptr(GError) error = nullptr;
    // Waits for the child to exit, so the writing process is gone before the reading one starts.
    // The first check covers a child that could not be started, the one below a child that ran and
    // failed, with its output as the message.
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), env, G_SPAWN_DEFAULT, nullptr,
                             nullptr, &output, nullptr, &status, &error))
        << error->message;
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << step << ":\n" << output;
  }
  fs::remove_all(data);
}

// Runs as a child of SurvivesARestart and takes its half of the work from the environment. Both
// halves get the same data directory, which is where the second one must find the stored value.
TEST(LocalStorageStep, DISABLED_Run) {
  const char* step = std::getenv("FENWARA_E2E_STEP");
  const char* value = std::getenv("FENWARA_E2E_VALUE");
  ASSERT_NE(step, nullptr);
  HostWindow host(std::getenv("FENWARA_E2E_DATA"));
  if (std::string(step) == "write") {
    host.js(std::string("localStorage.setItem('fenwara-app', '") + value + "'); return true;");
  } else {
    EXPECT_EQ(host.js_json("return localStorage.getItem('fenwara-app');"),
              json(std::string(value)));
  }
  host.close();
}

}  // namespace
}  // namespace fenwara

int main(int argc, char** argv) {
  // Taken before InitGoogleTest, which edits argv as it removes its own flags.
  fenwara::g_self = argv[0];
  testing::InitGoogleTest(&argc, argv);
  // A home of our own: file access is scoped to it, and the web view's data lands under it.
  std::string own_home;
  // A child started for a storage step keeps the temporary home it inherits, and own_home stays
  // empty there, so the child does not delete the directory its parent is still using.
  if (std::getenv("FENWARA_E2E_STEP") == nullptr) {
    char pattern[] = "/tmp/fenwara-home-XXXXXX";
    own_home = mkdtemp(pattern);
    setenv("HOME", own_home.c_str(), 1);
  }
  // Without these variables the data and cache directories fall back to their defaults below HOME,
  // so a value from the caller's session cannot lead the test out of its own home.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  fenwara::start_fake_portal();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  const int status = RUN_ALL_TESTS();
  std::error_code ignored;
  // The overload with an error code does not throw, so a file that cannot be removed does not
  // change the outcome of the tests.
  if (!own_home.empty()) std::filesystem::remove_all(own_home, ignored);
  return status;
}
