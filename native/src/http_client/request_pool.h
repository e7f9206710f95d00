#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "http_client/http_client.h"

namespace app_lib::http_client {

// Receives the answer on a worker thread; the host re-posts it to its main thread. Must not
// throw, and must not shut down the pool it runs on.
using Completion = std::function<void(Answer)>;

// Enough for the few calls the page makes at once.
inline constexpr std::size_t kMaxWorkers = 8;

// Runs calls on worker threads, never on the caller's. A worker is added whenever every
// existing one is busy (up to max_workers), so a slow call does not hold up a fast one.
class RequestPool {
 public:
  explicit RequestPool(ClientOptions options = {}, std::size_t max_workers = kMaxWorkers);
  ~RequestPool();
  RequestPool(const RequestPool&) = delete;
  RequestPool& operator=(const RequestPool&) = delete;

  // False when the pool is shutting down or has no thread to run the call; `done` is then
  // dropped without being called.
  bool submit(std::string url, Completion done);

  // Aborts transfers in flight, drops queued calls and joins the workers, typically within a
  // second. Completions not yet started are destroyed without being called, so nothing reaches
  // objects the host is tearing down.
  void shutdown();

 private:
  struct Call {
    std::string url;
    Completion done;
  };

  void work();

  const ClientOptions options_;
  const std::size_t max_workers_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Call> queue_;
  std::vector<std::thread> workers_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
};

// Ends the process-wide pool behind app_lib::http_get_json; later calls are refused. Safe to
// call when no call was ever made. Also happens on its own when static objects are destroyed.
void shutdown_shared_pool();

}  // namespace app_lib::http_client

namespace app_lib {

// The body of the page's http_get_json command: fetches `url` on the process-wide pool, created
// on first use, and hands the answer to `done` on a worker thread. False when refused.
bool http_get_json(std::string url, http_client::Completion done);

}  // namespace app_lib
