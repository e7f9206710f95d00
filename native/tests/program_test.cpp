// The shipped program, driven from outside as a user's desktop would: it is started, its window
// is looked up on the X display, and it is closed the way a window manager closes windows.
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include "loopback_server.h"

// After gtest: Xlib defines macros such as None that gtest's headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TopLevel {
  Window id;
  std::string title;
  int width;
  int height;
  long pid;
  std::vector<unsigned long> icon;
};

// The windows under test (and GTK's own helper windows) may vanish between listing them and
// reading their attributes; Xlib's default handler would end the whole test run for that.
int ignore_vanished_windows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s\n", text);
  std::abort();
}

class Display_ {
 public:
  Display_() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignore_vanished_windows); }
  ~Display_() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Display* get() const { return display_; }

 private:
  Display* display_;
};

std::vector<unsigned long> cardinal_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &rest, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

std::string title_of(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                         &rest, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

// Mapped top-level windows with the given title.
std::vector<TopLevel> windows_titled(const std::string& wanted) {
  Display_ display;
  std::vector<TopLevel> found;
  if (display.get() == nullptr) return found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display.get(), children[i], &attributes) ||
        attributes.map_state != IsViewable || title_of(display.get(), children[i]) != wanted) {
      continue;
    }
    const auto pid = cardinal_property(display.get(), children[i], "_NET_WM_PID");
    found.push_back({children[i], wanted, attributes.width, attributes.height,
                     pid.empty() ? -1 : static_cast<long>(pid[0]),
                     cardinal_property(display.get(), children[i], "_NET_WM_ICON")});
  }
  if (children != nullptr) XFree(children);
  return found;
}

// What a window manager sends when the user clicks the close button.
void request_close(Window window) {
  Display_ display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
}

struct Started {
  GPid pid = 0;
  int stderr_fd = -1;
  int stdout_fd = -1;
  int stdin_fd = -1;
};

// Waits in the page for the live workbench's first nominal field, as `field`.
constexpr const char* kFindNominalField = R"JS(
  const selector = '[data-slot="workbench"]:not([data-first-frame]) ' +
    'tbody[data-row-id] input[aria-label="Nominal dimension"]';
  for (let tries = 0; tries < 1200 && !document.querySelector(selector); tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const field = document.querySelector(selector);
  if (!field) throw new Error('the nominal field never showed');
)JS";

// What to start, and how.
struct Launch {
  const char* program = FENWARA_PROGRAM;
  bool with_display = true;
  std::vector<std::pair<std::string, std::string>> env;
  // Standard input and output to pipes, and a process group of its own, whose last member the
  // test can wait for (the web view's processes outlive a killed program for a moment).
  bool probe = false;
};

// Makes this process the one that adopts orphaned descendants, so that the web view's processes
// of a killed program can be waited for; undone when it goes.
class AdoptOrphans {
 public:
  AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  AdoptOrphans(const AdoptOrphans&) = delete;
  AdoptOrphans& operator=(const AdoptOrphans&) = delete;
  ~AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

class Program : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fenwara-program-XXXXXX";
    home_ = mkdtemp(pattern);
  }
  void TearDown() override {
    for (const Started& started : running_) {
      kill(started.pid, SIGKILL);
      waitpid(started.pid, nullptr, 0);
    }
    fs::remove_all(home_);
  }

  Started start(bool with_display = true, const char* program = FENWARA_PROGRAM,
                const char* probe_url = nullptr) {
    Launch launch;
    launch.program = program;
    launch.with_display = with_display;
    if (probe_url != nullptr) launch.env.emplace_back("FENWARA_PROBE_URL", probe_url);
    return start(launch);
  }

  Started start(const Launch& launch) {
    g_auto(GStrv) env = g_get_environ();
    env = g_environ_setenv(env, "HOME", home_.c_str(), TRUE);
    // Loopback traffic must not wander off to a proxy the machine happens to configure.
    for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY",
                             "all_proxy", "NO_PROXY", "no_proxy", "REQUEST_METHOD"}) {
      env = g_environ_unsetenv(env, name);
    }
    for (const auto& [name, value] : launch.env) {
      env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
    }
    env = g_environ_unsetenv(env, "XDG_DATA_HOME");
    env = g_environ_unsetenv(env, "XDG_CACHE_HOME");
    if (!launch.with_display) {
      env = g_environ_unsetenv(env, "DISPLAY");
      env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
    }
    const char* argv[] = {launch.program, nullptr};
    Started started;
    g_autoptr(GError) error = nullptr;
    const GSpawnChildSetupFunc own_group = [](gpointer) { setpgid(0, 0); };
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD,
                                  launch.probe ? own_group : nullptr, nullptr, &started.pid,
                                  launch.probe ? &started.stdin_fd : nullptr,
                                  launch.probe ? &started.stdout_fd : nullptr, &started.stderr_fd,
                                  &error)) {
      ADD_FAILURE() << error->message;
      return started;
    }
    running_.push_back(started);
    return started;
  }

  // The exit status, or nothing if the process is still running after `limit`.
  std::optional<int> wait_exit(const Started& started, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(started.pid, &status, WNOHANG) == started.pid) {
        std::erase_if(running_, [&](const Started& s) { return s.pid == started.pid; });
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  static std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(fd);
    return text;
  }

  // The next line of `fd`, or nothing when none comes within `limit`.
  static std::optional<std::string> read_line(int fd, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (std::chrono::steady_clock::now() < end) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fd, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  // Waits until every process of the group (adopted by this one) has ended.
  static bool wait_group_gone(GPid group, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(-group, nullptr, WNOHANG) == -1 && errno == ECHILD) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // The program that runs the scripts it reads on its standard input in its page (page_probe).
  Started start_probe() {
    Launch launch;
    launch.program = PAGE_PROBE;
    launch.probe = true;
    return start(launch);
  }

  // Runs the body of an async function in the probe's page: its value as text, or nothing when
  // the script fails or no answer comes. Asked again while the page has not loaded.
  static std::optional<std::string> run_script(const Started& probe, const std::string& body) {
    const std::string line = nlohmann::json(body).dump() + "\n";
    for (int tries = 0; tries < 600; ++tries) {
      if (write(probe.stdin_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return std::nullopt;
      }
      const auto answer = read_line(probe.stdout_fd);
      if (!answer) return std::nullopt;
      const auto reply = nlohmann::json::parse(*answer, nullptr, false);
      if (reply.contains("value") && reply["value"].is_string()) {
        return reply["value"].get<std::string>();
      }
      if (reply.value("error", "") != "the page has not loaded yet") {
        ADD_FAILURE() << *answer;
        return std::nullopt;
      }
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  // Types `value` into the first row's nominal field as a keystroke does (the field's value set,
  // an input event) once the workbench shows; "typed" when it was.
  static std::optional<std::string> type_nominal(const Started& probe, const std::string& value) {
    return run_script(probe, std::string(kFindNominalField) +
                                 "const value = " + nlohmann::json(value).dump() + R"JS(;
      field.focus();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      return 'typed';)JS");
  }

  // Ends the probe as its window's closing does: the end of its input closes the window.
  static void close_probe_input(Started& probe) {
    close(probe.stdin_fd);
    probe.stdin_fd = -1;
  }

  // What a fresh start shows in the first row's nominal field, and what its stored state holds.
  std::string read_nominal() {
    Started reader = start_probe();
    const auto shown = run_script(reader, std::string(kFindNominalField) + R"JS(
      const stored = JSON.parse(localStorage.getItem('fenwara-app') ?? 'null');
      const nominal = stored?.state?.project?.chains?.[0]?.chainRows?.[0]?.nominalDim ?? null;
      return `shown=${field.value} stored=${JSON.stringify(nominal)}`;)JS");
    close_probe_input(reader);
    EXPECT_EQ(wait_exit(reader, 20s), 0);
    close(reader.stdout_fd);
    close(reader.stderr_fd);
    return shown.value_or("no answer");
  }

  static std::vector<TopLevel> wait_windows(std::size_t count) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    std::vector<TopLevel> found;
    while (std::chrono::steady_clock::now() < end) {
      found = windows_titled("Fenwara Calculator");
      if (found.size() >= count) break;
      std::this_thread::sleep_for(50ms);
    }
    return found;
  }

  std::string home_;
  std::vector<Started> running_;
};

TEST_F(Program, OpensItsWindowAt800x600AndExitsZeroWhenItIsClosed) {
  const Started started = start();
  const auto windows = wait_windows(1);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].width, 800);
  EXPECT_EQ(windows[0].height, 600);
  EXPECT_EQ(windows[0].pid, started.pid);
  ASSERT_GE(windows[0].icon.size(), 2u + 32 * 32);
  EXPECT_EQ(windows[0].icon[0], 32u);
  EXPECT_EQ(windows[0].icon[1], 32u);
  // Let the page load before closing, as a user would.
  std::this_thread::sleep_for(500ms);
  request_close(windows[0].id);
  EXPECT_EQ(wait_exit(started), 0);
  close(started.stderr_fd);
}

TEST_F(Program, EveryStartIsItsOwnProcessWithItsOwnWindow) {
  const Started first = start();
  ASSERT_EQ(wait_windows(1).size(), 1u);
  const Started second = start();
  const auto windows = wait_windows(2);
  ASSERT_EQ(windows.size(), 2u);
  std::vector<long> pids{windows[0].pid, windows[1].pid};
  std::sort(pids.begin(), pids.end());
  std::vector<long> expected{first.pid, second.pid};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pids, expected);
  for (const TopLevel& window : windows) request_close(window.id);
  EXPECT_EQ(wait_exit(first), 0);
  EXPECT_EQ(wait_exit(second), 0);
  close(first.stderr_fd);
  close(second.stderr_fd);
}

// The transfer's own limit is 30 s: only aborting it lets the process end this soon.
TEST_F(Program, ClosingTheWindowDuringAnHttpCallExitsZeroPromptly) {
  const http_test::LoopbackServer server(
      [](const http_test::Request&, http_test::Connection& connection) { connection.hold(); });
  const std::string url = server.url("/release.json");
  const Started started = start(true, PENDING_CALL_PROBE, url.c_str());
  const auto windows = wait_windows(1);
  ASSERT_EQ(windows.size(), 1u);
  ASSERT_TRUE(server.wait_for_requests(1, 20s)) << "the page's call never reached the server";
  EXPECT_EQ(server.requests()[0].target, "/release.json");

  const auto before = std::chrono::steady_clock::now();
  request_close(windows[0].id);
  EXPECT_EQ(wait_exit(started), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2500ms);
  close(started.stderr_fd);
}

// A save killed between naming its new content and the rename leaves that content under a
// temporary name; the next start removes it from the folder of the last save once it is a minute
// old, and leaves a younger one, which may belong to another window's running save.
TEST_F(Program, AStartTidiesTheFolderOfTheLastSave) {
  const fs::path projects = fs::path(home_) / "projects";
  const fs::path data = fs::path(home_) / ".local/share/com.fenwara.desktop";
  fs::create_directories(projects);
  fs::create_directories(data);
  std::FILE* record = std::fopen((data / "last-save-folder").c_str(), "w");
  ASSERT_NE(record, nullptr);
  std::fputs(projects.c_str(), record);
  std::fclose(record);
  const fs::path stale = projects / ".gearbox.fenwara.json.fenwara-4k7x0q2m.tmp";
  const fs::path young = projects / ".gearbox.fenwara.json.fenwara-9d3b6w1z.tmp";
  for (const fs::path& left : {stale, young}) {
    std::FILE* file = std::fopen(left.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("{}", file);
    std::fclose(file);
  }
  fs::last_write_time(stale, fs::file_time_type::clock::now() - 2min);

  const Started started = start();
  const auto windows = wait_windows(1);
  ASSERT_EQ(windows.size(), 1u);
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (fs::exists(stale) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(young));
  request_close(windows[0].id);
  EXPECT_EQ(wait_exit(started), 0);
  close(started.stderr_fd);
}

// The store writes after a pause in the edits: a kill a second after the last key must not lose
// it. Only the program is killed; the web view's own processes end as they do after a crash.
TEST_F(Program, AnEditIsBackAfterTheProgramIsKilledASecondAfterTyping) {
  const AdoptOrphans adopt;
  const Started editor = start_probe();
  ASSERT_EQ(type_nominal(editor, "123.25"), "typed");
  std::this_thread::sleep_for(1s);
  kill(editor.pid, SIGKILL);
  EXPECT_EQ(wait_exit(editor), 128 + SIGKILL);
  EXPECT_TRUE(wait_group_gone(editor.pid));
  close(editor.stdin_fd);
  close(editor.stdout_fd);
  close(editor.stderr_fd);
  EXPECT_EQ(read_nominal(), "shown=123.25 stored=123.25");
}

// Closed at once after the edit, long before the store's own write would come: the page is asked
// before the window goes and stores it then.
TEST_F(Program, ClosingTheWindowRightAfterAnEditKeepsIt) {
  const AdoptOrphans adopt;
  Started editor = start_probe();
  ASSERT_EQ(type_nominal(editor, "-7.5"), "typed");
  close_probe_input(editor);
  EXPECT_EQ(wait_exit(editor), 0);
  EXPECT_TRUE(wait_group_gone(editor.pid));
  close(editor.stdout_fd);
  close(editor.stderr_fd);
  EXPECT_EQ(read_nominal(), "shown=-7.5 stored=-7.5");
}

// libcurl and the TLS, LDAP and SSH libraries under it are loaded by the first request, not
// with the program, whose start they used to slow down.
TEST(ProgramFile, StartsWithoutTheHttpLibraries) {
  gchar* listing = nullptr;
  gint status = -1;
  const std::string command = std::string("ldd ") + FENWARA_PROGRAM;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), &listing, nullptr, &status, nullptr));
  const std::string libraries(listing != nullptr ? listing : "");
  g_free(listing);
  ASSERT_EQ(status, 0);
  EXPECT_NE(libraries.find("libgtk-3.so"), std::string::npos) << libraries;
  for (const char* name : {"libcurl", "libssl", "libssh2", "libldap"}) {
    EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
  }
}

TEST_F(Program, WithoutADisplayItExits101WithAReportOnStandardError) {
  const Started started = start(false);
  EXPECT_EQ(wait_exit(started), 101);
  const std::string report = drain(started.stderr_fd);
  EXPECT_NE(report.find("panicked"), std::string::npos) << report;
  EXPECT_NE(report.find("cannot open display"), std::string::npos) << report;
}

}  // namespace
