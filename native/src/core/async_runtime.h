#pragma once

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/command.h"

namespace fenwara {

struct AsyncRuntimePending;

// The task pool behind the asynchronous commands. Work runs on worker threads, started on first
// use; whenever every worker is busy a new one is added, so a slow call never holds up another
// one. `max_workers` only stops abuse (thousands of calls at once); workers idle for
// `idle_timeout` end. An answer is handed back to the thread that owns `answer_context` and
// only there reaches the page. Destroying the runtime asks running work to stop, waits for it,
// and drops answers that have not been delivered yet, so a task that outlives the window never
// touches it.
class AsyncRuntime {
 public:
  using Work = std::function<Answer(std::stop_token)>;

  static constexpr unsigned kMaxWorkers = 256;
  static constexpr std::chrono::milliseconds kIdleTimeout{30'000};

  explicit AsyncRuntime(GMainContext* answer_context, unsigned max_workers = kMaxWorkers,
                        std::chrono::milliseconds idle_timeout = kIdleTimeout);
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
  struct Worker {
    std::jthread thread;
    bool finished = false;
  };

  void worker_loop(std::stop_token stop, Worker& self);

  GMainContext* answer_context_;
  unsigned max_workers_;
  std::chrono::milliseconds idle_timeout_;
  std::shared_ptr<AsyncRuntimePending> pending_;
  std::uint64_t next_id_ = 1;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Task> queue_;
  std::size_t idle_ = 0;
  // Guarded by mutex_. A worker that ended on its idle timeout stays listed, finished, until
  // spawn() joins it.
  std::list<Worker> workers_;
};

}  // namespace fenwara
