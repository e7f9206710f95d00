#include "core/async_runtime.h"

#include <iterator>
#include <map>

namespace fenwara {

// Responders waiting for their task, keyed by task id. Lives on the answer context's thread.
struct AsyncRuntimePending {
  std::map<std::uint64_t, Responder> responders;
};

namespace {

struct PostedAnswer {
  std::weak_ptr<AsyncRuntimePending> pending;
  std::uint64_t id;
  Answer answer;
};

// A throwing task must not take the worker thread (and the process) with it.
Answer run_guarded(const AsyncRuntime::Work& work, std::stop_token stop) {
  try {
    return work(stop);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

gboolean deliver_answer(gpointer data) {
  auto* posted = static_cast<PostedAnswer*>(data);
  const auto alive = posted->pending.lock();
  if (!alive) return G_SOURCE_REMOVE;
  const auto found = alive->responders.find(posted->id);
  if (found == alive->responders.end()) return G_SOURCE_REMOVE;
  Responder responder = std::move(found->second);
  alive->responders.erase(found);
  responder(std::move(posted->answer));
  return G_SOURCE_REMOVE;
}

}  // namespace

AsyncRuntime::AsyncRuntime(GMainContext* answer_context, unsigned max_workers,
                           std::chrono::milliseconds idle_timeout)
    : answer_context_(g_main_context_ref(answer_context)),
      max_workers_(max_workers == 0 ? 1 : max_workers),
      idle_timeout_(idle_timeout),
      pending_(std::make_shared<AsyncRuntimePending>()) {}

AsyncRuntime::~AsyncRuntime() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (Worker& worker : workers) worker.thread.request_stop();
  wake_.notify_all();
  workers.clear();   // joins
  pending_.reset();  // answers still on their way find nobody
  g_main_context_unref(answer_context_);
}

void AsyncRuntime::spawn(Work work, Responder responder) {
  const std::uint64_t id = next_id_++;
  pending_->responders.emplace(id, std::move(responder));
  std::list<Worker> ended;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Task{id, std::move(work)});
    for (auto it = workers_.begin(); it != workers_.end();) {
      const auto next = std::next(it);
      if (it->finished) ended.splice(ended.end(), workers_, it);
      it = next;
    }
    // Every idle worker is already spoken for by a queued task: add one.
    if (idle_ < queue_.size() && workers_.size() < max_workers_) {
      Worker& worker = workers_.emplace_back();
      worker.thread =
          std::jthread([this, &worker](std::stop_token stop) { worker_loop(stop, worker); });
    }
  }
  wake_.notify_one();
  // `ended` joins workers that have already left their loop.
}

void AsyncRuntime::worker_loop(std::stop_token stop, Worker& self) {
  const std::weak_ptr<AsyncRuntimePending> pending = pending_;
  while (!stop.stop_requested()) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      const bool has_work =
          wake_.wait_for(lock, stop, idle_timeout_, [this] { return !queue_.empty(); });
      --idle_;
      if (!has_work) {
        self.finished = true;
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    Answer answer = run_guarded(task.work, stop);
    auto posted = std::make_unique<PostedAnswer>(PostedAnswer{pending, task.id, std::move(answer)});
    // A source attached to the context, not g_main_context_invoke: that one runs the callback
    // right here on the worker whenever it can acquire the context, and answers must only
    // ever reach the page from the main thread.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, deliver_answer, posted.release(), [](gpointer data) {
      std::unique_ptr<PostedAnswer>(static_cast<PostedAnswer*>(data));
    });
    g_source_attach(source, answer_context_);
    g_source_unref(source);
  }
}

}  // namespace fenwara
