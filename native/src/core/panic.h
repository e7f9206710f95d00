#pragma once

#include <source_location>
#include <string_view>

namespace fenwara {

// Names the calling thread in panic reports.
void set_thread_name(const char* name);

// Writes a panic report (thread, place, message) on standard error.
void report_panic(std::string_view message,
                  std::source_location where = std::source_location::current());

// Start-up failures are fatal: report and end the process with status 101 at once, without
// running static destructors while other threads may still use them.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

[[noreturn]] void exit_with_panic_status();

}  // namespace fenwara
