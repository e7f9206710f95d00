/*
 * Prints the thread's name, the source place and the message on standard error; panic() then ends
 * the process, while report_panic() alone returns to its caller. The name comes from a per-thread
 * string, with fallbacks for threads that never set one.
 */
#include "core/panic.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fenwara {
namespace {

thread_local std::string thread_name;

std::string current_thread_name() {
  if (!thread_name.empty()) return thread_name;
  if (syscall(SYS_gettid) == getpid()) return "main";
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name[0] != '\0' ? name : "<unnamed>";
}

}  // namespace

void set_thread_name(const char* name) {
  // The full name is kept for reports because the kernel's copy holds at most 15 characters and
  // pthread_setname_np refuses a longer one.
  thread_name = name;
  pthread_setname_np(pthread_self(), name);
}

void report_panic(std::string_view message, std::source_location where) {
  // The place relative to the source tree, not the build machine's folders.
  std::string_view file = where.file_name();
  // "/build/native/src/core/panic.cpp" is printed as "src/core/panic.cpp"; a path without "/src/"
  // is printed whole.
  if (const auto src = file.rfind("/src/"); src != std::string_view::npos) {
    file.remove_prefix(src + 1);
  }
  std::fprintf(stderr, "thread '%s' panicked at %.*s:%u:\n%.*s\n", current_thread_name().c_str(),
               static_cast<int>(file.size()), file.data(), static_cast<unsigned>(where.line()),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void exit_with_panic_status() {
  // _Exit need not flush stdio buffers, so pending output would be lost without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(101);
}

void panic(std::string_view message, std::source_location where) {
  report_panic(message, where);
  exit_with_panic_status();
}

}  // namespace fenwara
