#include "http_client/request_pool.h"

#include <memory>
#include <system_error>
#include <utility>

namespace app_lib::http_client {

RequestPool::RequestPool(ClientOptions options, std::size_t max_workers)
    : options_(std::move(options)), max_workers_(max_workers == 0 ? 1 : max_workers) {
  // libcurl's global state has to exist before the first worker and outlive the last one.
  ensure_curl_initialised();
}

RequestPool::~RequestPool() { shutdown(); }

bool RequestPool::submit(std::string url, Completion done) {
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  queue_.push_back(Call{std::move(url), std::move(done)});
  const std::size_t idle = workers_.size() - busy_;
  if (queue_.size() > idle && workers_.size() < max_workers_) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      if (workers_.empty()) {
        queue_.pop_back();
        return false;
      }
      // The call waits for one of the existing workers.
    }
  }
  lock.unlock();
  wake_.notify_one();
  return true;
}

void RequestPool::shutdown() {
  std::vector<std::thread> workers;
  std::deque<Call> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_.request_stop();
    workers.swap(workers_);
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto& worker : workers) worker.join();
}

void RequestPool::work() {
  for (;;) {
    Call call;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      call = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
    }
    Answer answer = get_json(call.url, options_, stop_.get_token());
    // After a stop the answer is an artefact of shutting down, and whoever waited for it may
    // already be gone.
    if (!stop_.stop_requested()) call.done(std::move(answer));
    std::lock_guard lock(mutex_);
    --busy_;
  }
}

namespace {

class SharedPool {
 public:
  // Initialising libcurl first makes it outlive this object, whose destruction joins the
  // workers when the process exits.
  SharedPool() { ensure_curl_initialised(); }

  bool submit(std::string url, Completion done) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    if (!pool_) pool_ = std::make_unique<RequestPool>();
    return pool_->submit(std::move(url), std::move(done));
  }

  void shutdown() {
    std::unique_ptr<RequestPool> pool;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      pool.swap(pool_);
    }
    // Joined outside the lock: a completion still running may be calling submit().
    pool.reset();
  }

  ~SharedPool() { shutdown(); }

 private:
  std::mutex mutex_;
  std::unique_ptr<RequestPool> pool_;
  bool closed_ = false;
};

SharedPool& shared_pool() {
  static SharedPool pool;
  return pool;
}

}  // namespace

void shutdown_shared_pool() { shared_pool().shutdown(); }

}  // namespace app_lib::http_client

namespace app_lib {

bool http_get_json(std::string url, http_client::Completion done) {
  return http_client::shared_pool().submit(std::move(url), std::move(done));
}

}  // namespace app_lib
