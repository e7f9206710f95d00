#pragma once

#include <glib.h>

#include <chrono>
#include <thread>

namespace fenwara::test_support {

// Runs the default main context until `done` holds or the time is up; answers and page events
// reach the tests only through it.
template <typename Done>
bool pump_until(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace fenwara::test_support
