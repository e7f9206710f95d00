// A page in the program's own engine, for benchmarks: one GTK 3 window with one WebKitGTK 4.1 view
// that has the program's web-view settings (hardware acceleration policy never), showing a folder
// served over HTTP on 127.0.0.1, with one driver script run in the page and its result printed.
//
// Usage, from the repository root (the view needs a display and a session bus):
//   xvfb-run -a -s "-screen 0 1280x1024x24"
//     dbus-run-session --config-file=scripts/private-session-bus.conf --
//     build/native/bench/bench_page_harness --serve dist --driver driver.js
//       [--page index.html] [--size 800x600] [--storage KEY=FILE]... [--data-dir DIR] [--port N]
//       [--timeout S]
// (one command line). From a benchmark, bench/webkitHarness.ts does this with a display of its own
// and a function as the driver.
//
// --serve DIR      the folder served on a free loopback port (the built dist/, or a bench page)
// --page PATH      the address loaded, relative to the served folder (default index.html)
// --size WxH       the window's size (default 800x600)
// --storage K=FILE local-storage entry K gets FILE's text, written by a script injected at document
//                  start of the first load, before the page's own scripts run (a reload keeps what
//                  the page stored since)
// --data-dir DIR   where the web view keeps local storage and caches; kept afterwards, so that a
//                  second run with the same --port reads what the first stored (default: a
//                  temporary folder, removed)
// --port N         serve on this port (default: a free one); local storage belongs to the origin,
//                  port included
// --timeout S      give up after S seconds (default 300)
// --driver FILE    the body of an async function, run in the page once it has loaded; it may
//                  return a promise. Besides the page's own objects it has `pageHarness`:
//                    await pageHarness.sampleMemory(label)  PSS and RSS (KiB) summed over this
//                        program and every process it started (web and network process), with
//                        each process's share
//                    await pageHarness.watchMemory(label, intervalMs)  samples like sampleMemory
//                        every intervalMs from now on, on a timer of this process: a busy page's
//                        thread cannot hide a peak between its pauses. PSS in these samples is
//                        the PSS at the watch's start plus the growth of resident memory since
//                    await pageHarness.stopWatching()  ends the watch; its samples are among the
//                        others, in the order taken
//                    await pageHarness.downloads(count, timeoutMs)  once `count` downloads have
//                        ended (or the time is up), every download so far
//                  Downloads are saved to a temporary folder that is removed at exit; each is
//                  stamped in this process: `startedAt` and `finishedAt` as milliseconds since the
//                  epoch (compare with performance.timeOrigin + performance.now() in the page),
//                  `bytes`, `name`, and `failed` when it failed.
//
// Prints one JSON object on standard output: {"result": <what the driver returned>, "memory":
// [samples in the order taken], "downloads": [...], "loadAverage": "<1, 5 and 15 min>"}. The page's
// console errors and warnings, uncaught errors and unhandled rejections go to standard error.
// Nothing but 127.0.0.1 is reached.
// Exit status: 0 done, 1 the driver threw or the page failed, 2 timed out, 64 wrong arguments.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/gobject_ptr.h"
#include "loopback_server.h"
#include "process_memory.h"
#include "shell/page_settings.h"

namespace {

namespace fs = std::filesystem;
using fenwara::adopt;
using fenwara::adopt_floating;
using fenwara::GObjectPtr;
using fenwara::SignalConnection;
using nlohmann::json;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kTimedOut = 2;
constexpr int kUsage = 64;

constexpr const char* kHandler = "harness";

struct Options {
  fs::path serve;
  std::string page = "index.html";
  int width = 800;
  int height = 600;
  std::vector<std::pair<std::string, fs::path>> storage;
  std::optional<fs::path> data_dir;
  std::uint16_t port = 0;
  double timeout_seconds = 300;
  fs::path driver;
};

std::optional<std::string> read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (flag == "--serve") {
      options.serve = value;
    } else if (flag == "--page") {
      options.page = value;
    } else if (flag == "--size") {
      if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2) {
        return std::nullopt;
      }
    } else if (flag == "--storage") {
      const auto equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return std::nullopt;
      options.storage.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (flag == "--data-dir") {
      options.data_dir = fs::path(value);
    } else if (flag == "--port") {
      options.port = static_cast<std::uint16_t>(std::stoi(value));
    } else if (flag == "--timeout") {
      options.timeout_seconds = std::stod(value);
    } else if (flag == "--driver") {
      options.driver = value;
    } else {
      return std::nullopt;
    }
  }
  if (options.serve.empty() || options.driver.empty()) return std::nullopt;
  return options;
}

// A folder made now and removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const char* pattern) {
    g_autoptr(GError) error = nullptr;
    fenwara::GCharPtr made(g_dir_make_tmp(pattern, &error));
    if (made) path_ = made.get();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string content_type(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"}};
  const auto found = types.find(file.extension().string());
  return found != types.end() ? found->second : "application/octet-stream";
}

// The file a request names inside the served folder; nothing for a path that leaves it.
std::optional<fs::path> served_file(const fs::path& root, const std::string& target) {
  std::string path = target.substr(0, target.find_first_of("?#"));
  fenwara::GCharPtr decoded(g_uri_unescape_string(path.c_str(), nullptr));
  if (!decoded) return std::nullopt;
  fs::path relative = fs::path(decoded.get()).relative_path().lexically_normal();
  if (!relative.empty() && *relative.begin() == "..") return std::nullopt;
  fs::path file = root / relative;
  if (fs::is_directory(file)) file /= "index.html";
  if (!fs::is_regular_file(file)) return std::nullopt;
  return file;
}

void serve(const fs::path& root, const http_test::Request& request,
           http_test::Connection& connection) {
  const auto file = request.method == "GET" ? served_file(root, request.target) : std::nullopt;
  const auto body = file ? read_text(*file) : std::nullopt;
  if (!body) {
    connection.send(http_test::http_response(404, "not found"));
    return;
  }
  connection.send(http_test::http_response(
      200, *body, "Content-Type: " + content_type(*file) + "\r\nCache-Control: no-store\r\n"));
}

// Sets the stored entries once per run: the flag lives in session storage, which a reload keeps.
std::string storage_script(const json& entries) {
  return "(() => {\n"
         "  const flag = 'page-harness-storage-written';\n"
         "  if (sessionStorage.getItem(flag)) return;\n"
         "  sessionStorage.setItem(flag, '1');\n"
         "  const entries = " +
         entries.dump() +
         ";\n"
         "  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);\n"
         "})();\n";
}

constexpr const char* kHarnessScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.harness;
  const call = (message) =>
    handler.postMessage(JSON.stringify(message)).then((text) => JSON.parse(text));
  const report = (level, parts) => {
    const text = parts
      .map((part) => (part instanceof Error ? `${part.name}: ${part.message}` : String(part)))
      .join(' ');
    handler.postMessage(JSON.stringify({ type: 'console', level, text })).catch(() => {});
  };
  for (const level of ['error', 'warn']) {
    const original = console[level].bind(console);
    console[level] = (...parts) => {
      report(level, parts);
      original(...parts);
    };
  }
  window.addEventListener('error', (event) => report('uncaught', [event.error ?? event.message]));
  window.addEventListener('unhandledrejection', (event) =>
    report('unhandled rejection', [event.reason]),
  );
  window.pageHarness = {
    sampleMemory: (label) => call({ type: 'memory', label: String(label) }),
    watchMemory: (label, intervalMs) =>
      call({ type: 'watch', label: String(label), intervalMs: Number(intervalMs) }),
    stopWatching: () => call({ type: 'stop-watching' }),
    downloads: (count, timeoutMs) => call({ type: 'downloads', count, timeoutMs }),
  };
})();
)JS";

double epoch_ms() { return static_cast<double>(g_get_real_time()) / 1000.0; }

std::string load_average() {
  std::string text = read_text("/proc/loadavg").value_or("");
  std::istringstream fields(text);
  std::string one, five, fifteen;
  fields >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

struct ReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
  }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const json& value) {
  GObjectPtr<JSCValue> text(jsc_value_new_string(context, value.dump().c_str()));
  webkit_script_message_reply_return_value(reply, text.get());
}

class Harness {
 public:
  Harness(Options options, std::string driver) : options_(std::move(options)), driver_(driver) {}
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Runs until the driver is done, fails or the time is up; gives the exit status.
  int run() {
    if (downloads_dir_.path().empty() || (!options_.data_dir && data_dir_.path().empty())) {
      return fail(kFailed, "cannot make a temporary folder");
    }
    json entries = json::object();
    for (const auto& [key, file] : options_.storage) {
      const auto text = read_text(file);
      if (!text) return fail(kUsage, "cannot read " + file.string());
      entries[key] = *text;
    }
    const fs::path root = fs::absolute(options_.serve);
    if (!fs::is_directory(root)) return fail(kUsage, root.string() + " is not a folder");
    try {
      server_.emplace(
          [root](const http_test::Request& request, http_test::Connection& connection) {
            serve(root, request, connection);
          },
          nullptr, options_.port);
    } catch (const std::exception& error) {
      return fail(kFailed, std::string("cannot serve on the loopback address: ") + error.what());
    }

    const fs::path data = options_.data_dir.value_or(data_dir_.path());
    data_manager_ = adopt(
        webkit_website_data_manager_new("base-data-directory", (data / "data").c_str(),
                                        "base-cache-directory", (data / "cache").c_str(), nullptr));
    // Only the loopback address is reached: everything else goes to a proxy where nothing
    // listens, so the page's own outside requests (the release check) fail at once.
    const char* const loopback[] = {"127.0.0.1", nullptr};
    std::unique_ptr<WebKitNetworkProxySettings, decltype(&webkit_network_proxy_settings_free)>
        proxy(webkit_network_proxy_settings_new("http://127.0.0.1:9", loopback),
              webkit_network_proxy_settings_free);
    webkit_website_data_manager_set_network_proxy_settings(
        data_manager_.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy.get());
    context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
    signals_.emplace_back(context_.get(), "download-started", G_CALLBACK(on_download_started),
                          this);

    content_ = adopt(webkit_user_content_manager_new());
    add_user_script(content_.get(), kHarnessScript);
    if (!options_.storage.empty()) add_user_script(content_.get(), storage_script(entries));
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(
            content_.get(), kHandler, nullptr)) {
      return fail(kFailed, "cannot register the harness's message handler");
    }
    signals_.emplace_back(content_.get(), "script-message-with-reply-received::harness",
                          G_CALLBACK(on_message), this);

    auto settings = fenwara::new_page_settings(false);
    view_ = adopt_floating(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                     content_.get(), "settings", settings.get(), nullptr)));
    signals_.emplace_back(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
    signals_.emplace_back(view_.get(), "load-failed", G_CALLBACK(on_load_failed), this);
    signals_.emplace_back(view_.get(), "web-process-terminated",
                          G_CALLBACK(on_web_process_terminated), this);

    window_ = adopt_floating(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    gtk_window_set_title(window_.get(), "page harness");
    gtk_window_set_default_size(window_.get(), options_.width, options_.height);
    gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_.get()));
    gtk_widget_show_all(GTK_WIDGET(window_.get()));

    const std::string url = server_->url("/") + options_.page;
    webkit_web_view_load_uri(view_.get(), url.c_str());
    deadline_ = g_timeout_add(
        static_cast<guint>(options_.timeout_seconds * 1000),
        [](gpointer self) {
          auto* harness = static_cast<Harness*>(self);
          harness->deadline_ = 0;
          char seconds[32];
          std::snprintf(seconds, sizeof seconds, "%g", harness->options_.timeout_seconds);
          harness->finish(
              harness->fail(kTimedOut, std::string("timed out after ") + seconds + " s"));
          return G_SOURCE_REMOVE;
        },
        this);
    loop_.reset(g_main_loop_new(nullptr, FALSE));
    g_main_loop_run(loop_.get());
    if (deadline_ != 0) g_source_remove(deadline_);
    stop_watching();
    waits_.clear();

    if (status_ == kDone) {
      const json output = {{"result", result_},
                           {"memory", memory_},
                           {"downloads", download_records()},
                           {"loadAverage", load_average()}};
      std::printf("%s\n", output.dump().c_str());
    }
    signals_.clear();
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
    return status_;
  }

 private:
  struct Download {
    GObjectPtr<WebKitDownload> download;
    json record;
    bool ended = false;
  };
  // A page waiting for downloads to end; answered when enough have ended or its time is up.
  struct DownloadWait {
    Harness* harness;
    ReplyPtr reply;
    GObjectPtr<JSCContext> context;
    std::size_t count;
    guint timer = 0;
    DownloadWait(Harness* owner, WebKitScriptMessageReply* page_reply, JSCContext* page_context,
                 std::size_t wanted)
        : harness(owner),
          reply(webkit_script_message_reply_ref(page_reply)),
          context(fenwara::retain(page_context)),
          count(wanted) {}
    DownloadWait(const DownloadWait&) = delete;
    DownloadWait& operator=(const DownloadWait&) = delete;
    ~DownloadWait() {
      if (timer != 0) g_source_remove(timer);
    }
  };

  int fail(int status, const std::string& message) {
    std::fprintf(stderr, "page harness: %s\n", message.c_str());
    return status;
  }

  void finish(int status) {
    if (finished_) return;
    finished_ = true;
    status_ = status;
    if (loop_) g_main_loop_quit(loop_.get());
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    if (event != WEBKIT_LOAD_FINISHED || harness->driver_started_) return;
    harness->driver_started_ = true;
    const std::string source = harness->options_.driver.string();
    webkit_web_view_call_async_javascript_function(harness->view_.get(), harness->driver_.c_str(),
                                                   -1, nullptr, nullptr, source.c_str(), nullptr,
                                                   on_driver_done, harness);
  }

  static void on_driver_done(GObject* view, GAsyncResult* outcome, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    g_autoptr(GError) error = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), outcome, &error));
    if (!value) {
      harness->finish(harness->fail(kFailed, std::string("the driver failed: ") + error->message));
      return;
    }
    if (!jsc_value_is_undefined(value.get())) {
      fenwara::GCharPtr text(jsc_value_to_json(value.get(), 0));
      harness->result_ = text ? json::parse(text.get(), nullptr, false) : json();
    }
    harness->finish(kDone);
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error,
                                 gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    // A load that another navigation replaced is no failure.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
    harness->finish(
        harness->fail(kFailed, std::string("cannot load ") + uri + ": " + error->message));
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    harness->finish(harness->fail(kFailed, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                               ? "the web process ran out of memory"
                                               : "the web process ended"));
  }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    fenwara::GCharPtr text(jsc_value_to_string(value));
    const json message = json::parse(text ? text.get() : "", nullptr, false);
    JSCContext* context = jsc_value_get_context(value);
    const std::string type = message.is_object() ? message.value("type", "") : "";
    if (type == "console") {
      std::fprintf(stderr, "page %s: %s\n", message.value("level", "").c_str(),
                   message.value("text", "").c_str());
      answer(reply, context, nullptr);
    } else if (type == "memory") {
      answer(reply, context, harness->sample_memory(message.value("label", "")));
    } else if (type == "watch") {
      harness->watch_memory(message.value("label", ""), message.value("intervalMs", 25u));
      answer(reply, context, nullptr);
    } else if (type == "stop-watching") {
      harness->stop_watching();
      answer(reply, context, nullptr);
    } else if (type == "downloads") {
      harness->wait_for_downloads(reply, context, message.value("count", std::size_t{1}),
                                  message.value("timeoutMs", 60000u));
    } else {
      webkit_script_message_reply_return_error_message(reply, "unknown harness message");
    }
    return TRUE;
  }

  json sample_memory(const std::string& label) {
    return record_sample(label, fenwara::bench::tree_memory(getpid()));
  }

  // A watch reads each process's resident memory from the kernel's counters at every tick and
  // gives PSS as the PSS taken when the watch started plus what the process's resident memory has
  // grown since: what a report adds is the process's own memory, which counts the same in both.
  // Reading PSS itself walks every page of the process (15 ms and more for a large web process,
  // with its memory map locked) and would slow down the page it measures. The processes are the
  // ones found at the start: a web view keeps its web and network process.
  void watch_memory(const std::string& label, unsigned interval_ms) {
    stop_watching();
    watch_label_ = label;
    watched_.clear();
    for (const auto& process : fenwara::bench::tree_memory(getpid())) {
      watched_.push_back({process, fenwara::bench::resident_kib(process.pid)});
    }
    watch_timer_ = g_timeout_add(
        std::max(1u, interval_ms),
        [](gpointer self) -> gboolean {
          auto* harness = static_cast<Harness*>(self);
          std::vector<fenwara::bench::ProcessMemory> processes;
          for (const auto& [start, resident] : harness->watched_) {
            const long grown = fenwara::bench::resident_kib(start.pid) - resident;
            processes.push_back(
                {start.pid, start.name, start.pss_kib + grown, start.rss_kib + grown});
          }
          harness->record_sample(harness->watch_label_, processes);
          return G_SOURCE_CONTINUE;
        },
        this);
  }

  void stop_watching() {
    if (watch_timer_ != 0) g_source_remove(watch_timer_);
    watch_timer_ = 0;
  }

  json record_sample(const std::string& label,
                     const std::vector<fenwara::bench::ProcessMemory>& tree) {
    json processes = json::array();
    long pss = 0;
    long rss = 0;
    for (const auto& process : tree) {
      processes.push_back({{"pid", process.pid},
                           {"name", process.name},
                           {"pssKib", process.pss_kib},
                           {"rssKib", process.rss_kib}});
      pss += process.pss_kib;
      rss += process.rss_kib;
    }
    json sample = {{"label", label}, {"pssKib", pss}, {"rssKib", rss}, {"processes", processes}};
    memory_.push_back(sample);
    return sample;
  }

  json download_records() const {
    json records = json::array();
    for (const auto& download : downloads_list_) records.push_back(download.record);
    return records;
  }

  std::size_t ended_downloads() const {
    std::size_t ended = 0;
    for (const auto& download : downloads_list_) ended += download.ended ? 1 : 0;
    return ended;
  }

  void wait_for_downloads(WebKitScriptMessageReply* reply, JSCContext* context, std::size_t count,
                          unsigned timeout_ms) {
    if (ended_downloads() >= count) {
      answer(reply, context, download_records());
      return;
    }
    auto wait = std::make_unique<DownloadWait>(this, reply, context, count);
    wait->timer = g_timeout_add(
        timeout_ms,
        [](gpointer data) {
          auto* wait = static_cast<DownloadWait*>(data);
          wait->timer = 0;
          wait->harness->answer_waits(wait);
          return G_SOURCE_REMOVE;
        },
        wait.get());
    waits_.push_back(std::move(wait));
  }

  // Answers the waits whose count is reached, and `expired` whatever the count.
  void answer_waits(const DownloadWait* expired = nullptr) {
    const std::size_t ended = ended_downloads();
    std::erase_if(waits_, [&](const std::unique_ptr<DownloadWait>& wait) {
      if (wait.get() != expired && ended < wait->count) return false;
      answer(wait->reply.get(), wait->context.get(), download_records());
      return true;
    });
  }

  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    const std::size_t index = harness->downloads_list_.size();
    harness->downloads_list_.push_back(
        Download{fenwara::retain(download), json{{"startedAt", epoch_ms()}}, false});
    g_object_set_data(G_OBJECT(download), "harness-index", GSIZE_TO_POINTER(index + 1));
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), self);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), self);
  }

  Download& entry(WebKitDownload* download) {
    const auto index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(download), "harness-index"));
    return downloads_list_.at(index - 1);
  }

  static gboolean on_decide_destination(WebKitDownload* download, char* suggested, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    const auto index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(download), "harness-index"));
    const std::string name = suggested != nullptr && *suggested != '\0' ? suggested : "download";
    // A name of its own for each download, so that two of the same name both land.
    const fs::path target = harness->downloads_dir_.path() /
                            (std::to_string(index) + "-" + fs::path(name).filename().string());
    fenwara::GCharPtr uri(g_filename_to_uri(target.c_str(), nullptr, nullptr));
    webkit_download_set_destination(download, uri.get());
    harness->entry(download).record["name"] = name;
    return TRUE;
  }

  static void on_download_finished(WebKitDownload* download, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    Download& ended = harness->entry(download);
    if (ended.ended) return;  // "finished" also follows "failed"
    ended.ended = true;
    ended.record["finishedAt"] = epoch_ms();
    ended.record["bytes"] = webkit_download_get_received_data_length(download);
    harness->answer_waits();
  }

  static void on_download_failed(WebKitDownload* download, GError* error, gpointer self) {
    auto* harness = static_cast<Harness*>(self);
    Download& ended = harness->entry(download);
    if (ended.ended) return;
    ended.ended = true;
    ended.record["finishedAt"] = epoch_ms();
    ended.record["failed"] = error != nullptr ? error->message : "failed";
    harness->answer_waits();
  }

  Options options_;
  std::string driver_;
  TempDir downloads_dir_{"page-harness-downloads-XXXXXX"};
  TempDir data_dir_{"page-harness-data-XXXXXX"};
  std::optional<http_test::LoopbackServer> server_;
  GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GtkWindow> window_;
  std::vector<SignalConnection> signals_;
  std::vector<Download> downloads_list_;
  std::vector<std::unique_ptr<DownloadWait>> waits_;
  std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop_{nullptr, g_main_loop_unref};
  guint deadline_ = 0;
  guint watch_timer_ = 0;
  std::string watch_label_;
  // Each watched process as the watch found it, with its resident memory by the counters.
  std::vector<std::pair<fenwara::bench::ProcessMemory, long>> watched_;
  bool driver_started_ = false;
  bool finished_ = false;
  int status_ = kDone;
  json result_;
  json memory_ = json::array();
};

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s --serve DIR --driver FILE [--page PATH] [--size WxH] "
                 "[--storage KEY=FILE]... [--data-dir DIR] [--port N] [--timeout SECONDS]\n",
                 argv[0]);
    return kUsage;
  }
  const auto driver = read_text(options->driver);
  if (!driver) {
    std::fprintf(stderr, "page harness: cannot read %s\n", options->driver.c_str());
    return kUsage;
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "page harness: no display (run it under xvfb-run)\n");
    return kFailed;
  }
  Harness harness(*options, *driver);
  return harness.run();
}
