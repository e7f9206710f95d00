// Watches a program's window from outside: starts the program on the current X display, reads
// the screen until the window first shows page content, then sums the CPU time that the program
// and every process it started have used by half a second later, waits and sums their
// proportional set size (PSS) and resident set size (RSS). The program under test needs no hook,
// so the shipped executable and a bare web view are measured the same way.
//
// Usage: bench_paint_watch [--shot FILE.ppm] [--processes] IDLE_SECONDS PROGRAM [ARGS...]
// Prints: first_paint_ms=<ms from exec to content> pss_kib=<sum after the idle time>
//         rss_kib=<sum after the idle time> cpu_ms=<CPU time from exec to the paint + 0.5 s>
// --shot writes the grab that counted as the first content, so that one can see what was counted;
// --processes adds a line "process=<name> pss_kib=<n> rss_kib=<n> cpu_ms=<n> dirty_kib=<n>" for
// each process of the tree (dirty: the private pages it has written).
//
// "Content" is a window area of at least 320 x 240 whose pixels are not all one colour: at least
// kContentPixels pixels differ from the area's most common colour. A mapped window that shows only
// its background, or a web view that has not painted yet, is one colour; text is not.
#include "process_memory.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
constexpr long kContentPixels = 200;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// Windows can vanish between listing and reading them; such errors are expected here.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

struct Area {
  int x, y, width, height;
};

// The largest viewable top-level window of the screen, in root coordinates.
std::optional<Area> largest_window(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Area> best;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
    if (attributes.width < kMinWidth || attributes.height < kMinHeight) continue;
    if (!best || attributes.width * attributes.height > best->width * best->height) {
      best = Area{attributes.x, attributes.y, attributes.width, attributes.height};
    }
  }
  if (children != nullptr) XFree(children);
  return best;
}

ImagePtr grab(Display* display, const Area& area) {
  return ImagePtr(XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                            AllPlanes, ZPixmap));
}

// The pixel as 0xRRGGBB; on a 24-bit screen the 32-bit pixels are read directly, which keeps a
// grab of the whole window within a few milliseconds.
std::uint32_t rgb_at(XImage& image, int x, int y) {
  if (image.bits_per_pixel == 32) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.data + y * image.bytes_per_line);
    return row[x] & 0xffffffu;
  }
  return static_cast<std::uint32_t>(XGetPixel(&image, x, y)) & 0xffffffu;
}

bool shows_content(XImage& image) {
  std::unordered_map<std::uint32_t, long> counts;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) ++counts[rgb_at(image, x, y)];
  }
  long most = 0;
  for (const auto& [pixel, count] : counts) most = std::max(most, count);
  return static_cast<long>(image.width) * image.height - most >= kContentPixels;
}

// A binary PPM, which ImageMagick turns into PNG; assumes the usual 8-8-8 RGB masks.
bool write_ppm(const std::string& path, XImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = rgb_at(image, x, y);
      const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                           static_cast<char>(pixel)};
      out.write(rgb, 3);
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string shot_path;
  bool list_processes = false;
  int next = 1;
  for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
    if (std::strcmp(argv[next], "--shot") == 0 && next + 1 < argc) {
      shot_path = argv[++next];
    } else if (std::strcmp(argv[next], "--processes") == 0) {
      list_processes = true;
    } else {
      break;
    }
  }
  if (argc - next < 2) {
    std::fprintf(stderr,
                 "usage: %s [--shot FILE.ppm] [--processes] IDLE_SECONDS PROGRAM [ARGS...]\n",
                 argv[0]);
    return 2;
  }
  const double idle_seconds = std::atof(argv[next]);
  char** program = argv + next + 1;
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_errors);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // The child gets its own process group so that the whole tree can be stopped at the end.
    setpgid(0, 0);
    // Only this program's own line goes to standard output.
    if (FILE* sink = std::freopen("/dev/null", "w", stdout); sink == nullptr) _exit(127);
    execvp(program[0], program);
    _exit(127);
  }
  setpgid(child, child);

  // A busy machine can stretch a start to many seconds; a minute means it is not coming.
  std::optional<double> paint_ms;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    if (const auto area = largest_window(display.get())) {
      if (ImagePtr image = grab(display.get(), *area); image && shows_content(*image)) {
        paint_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!shot_path.empty() && !write_ppm(shot_path, *image)) {
          std::fprintf(stderr, "cannot write %s\n", shot_path.c_str());
        }
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // What the start costs in CPU: up to the paint and the work that follows right after it.
  constexpr auto kCpuWindow = std::chrono::milliseconds(500);
  struct {
    long pss_kib = 0;
    long rss_kib = 0;
  } total;
  long cpu_ms = 0;
  std::string per_process;
  if (paint_ms) {
    std::this_thread::sleep_for(kCpuWindow);
    std::unordered_map<pid_t, long> cpu;
    for (const pid_t pid : fenwara::bench::process_tree(child)) {
      cpu[pid] = fenwara::bench::cpu_ms_of(pid);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds) - kCpuWindow);
    for (const fenwara::bench::ProcessMemory& own : fenwara::bench::tree_memory(child)) {
      const long own_cpu = cpu.count(own.pid) != 0 ? cpu[own.pid] : 0;
      per_process += "process=" + own.name + " pss_kib=" + std::to_string(own.pss_kib) +
                     " rss_kib=" + std::to_string(own.rss_kib) +
                     " cpu_ms=" + std::to_string(own_cpu) +
                     " dirty_kib=" + std::to_string(own.dirty_kib) + "\n";
      total.pss_kib += own.pss_kib;
      total.rss_kib += own.rss_kib;
      cpu_ms += own_cpu;
    }
  }
  kill(-child, SIGTERM);
  waitpid(child, nullptr, 0);

  if (!paint_ms) {
    std::printf("first_paint_ms=unavailable pss_kib=0 rss_kib=0 cpu_ms=0\n");
    return 1;
  }
  std::printf("first_paint_ms=%.1f pss_kib=%ld rss_kib=%ld cpu_ms=%ld\n", *paint_ms, total.pss_kib,
              total.rss_kib, cpu_ms);
  if (list_processes) std::fputs(per_process.c_str(), stdout);
  return 0;
}
