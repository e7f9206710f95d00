#pragma once

#include <glib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/command.h"

namespace fenwara {

struct AsyncRuntimePending;

// The task pool behind the asynchronous commands. Work runs on worker threads, started on
// first use and added while all are busy (up to `max_workers`), so a slow call does not hold
// up a fast one; its answer is handed back to the thread that owns `answer_context` and only
// there reaches the page. Destroying the runtime asks running work to stop, waits for it,
// and drops answers that have not been delivered yet, so a task that outlives the window
// never touches it.
class AsyncRuntime {
 public:
  using Work = std::function<Answer(std::stop_token)>;

  explicit AsyncRuntime(GMainContext* answer_context, unsigned max_workers = 8);
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;
  ~AsyncRuntime();

  // Call on the answer context's thread.
  void spawn(Work work, Responder responder);

 private:
  struct Task {
    std::uint64_t id;
    Work work;
  };

  void worker_loop(std::stop_token stop);

  GMainContext* answer_context_;
  unsigned max_workers_;
  std::shared_ptr<AsyncRuntimePending> pending_;
  std::uint64_t next_id_ = 1;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Task> queue_;
  std::size_t idle_ = 0;
  std::vector<std::jthread> workers_;
};

}  // namespace fenwara
