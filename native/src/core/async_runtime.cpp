#include "core/async_runtime.h"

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

AsyncRuntime::AsyncRuntime(GMainContext* answer_context, unsigned max_workers)
    : answer_context_(g_main_context_ref(answer_context)),
      max_workers_(max_workers == 0 ? 1 : max_workers),
      pending_(std::make_shared<AsyncRuntimePending>()) {}

AsyncRuntime::~AsyncRuntime() {
  for (auto& worker : workers_) worker.request_stop();
  wake_.notify_all();
  workers_.clear();  // joins
  pending_.reset();  // answers still on their way find nobody
  g_main_context_unref(answer_context_);
}

void AsyncRuntime::spawn(Work work, Responder responder) {
  const std::uint64_t id = next_id_++;
  pending_->responders.emplace(id, std::move(responder));
  bool add_worker = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Task{id, std::move(work)});
    add_worker = idle_ < queue_.size() && workers_.size() < max_workers_;
  }
  if (add_worker) {
    workers_.emplace_back([this](std::stop_token stop) { worker_loop(stop); });
  } else {
    wake_.notify_one();
  }
}

void AsyncRuntime::worker_loop(std::stop_token stop) {
  const std::weak_ptr<AsyncRuntimePending> pending = pending_;
  while (!stop.stop_requested()) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      const bool has_work = wake_.wait(lock, stop, [this] { return !queue_.empty(); });
      --idle_;
      if (!has_work) return;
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
