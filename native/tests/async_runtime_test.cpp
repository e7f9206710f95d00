// The asynchronous command plumbing without a window: work on worker threads, answers on the
// thread that runs the main context, and nothing delivered once the runtime is gone.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "app/dispatch.h"
#include "core/async_runtime.h"
#include "support/main_loop.h"

namespace fenwara {
namespace {

using fenwara::test_support::pump_until;

using namespace std::chrono_literals;
using nlohmann::json;

// One delivered answer, with the thread its responder ran on, so that a test can tell delivery on
// the main thread from delivery on a worker.
struct Answered {
  std::string label;
  Answer answer;
  std::thread::id thread;
};

// The responder keeps a reference to `answers`, so that vector must still exist whenever an answer
// is delivered; the label is copied.
Invocation call(const std::string& command, json args, std::vector<Answered>& answers,
                std::string label) {
  Invocation invocation;
  invocation.command = command;
  invocation.args = std::move(args);
  invocation.responder = Responder([&answers, label](Answer answer) {
    answers.push_back({label, std::move(answer), std::this_thread::get_id()});
  });
  return invocation;
}

// The slow call is dispatched first and held back, yet the fast one must answer first. That order
// is possible only if neither call waits for the other.
TEST(HttpGetJsonDispatch, RunsEachCallAsItsOwnTaskAndAnswersOnTheMainThread) {
  std::atomic<bool> release_slow{false};
  std::vector<std::thread::id> body_threads;
  std::mutex body_threads_mutex;
  const app::HttpGetJsonBody stand_in = [&](const std::string& url, std::stop_token stop) {
    {
      // Both calls may run this body at the same moment on different workers.
      std::lock_guard lock(body_threads_mutex);
      body_threads.push_back(std::this_thread::get_id());
    }
    // Also watches the stop token: if an assertion ends the test early, release_slow stays false
    // and the worker would otherwise loop for good.
    while (url == "https://slow.test/" && !release_slow && !stop.stop_requested()) {
      std::this_thread::sleep_for(1ms);
    }
    return Answer(Payload{json{{"fetched", url}}});
  };

  AsyncRuntime runtime(g_main_context_default());
  std::vector<Answered> answers;
  auto slow = call("http_get_json", {{"url", "https://slow.test/"}}, answers, "slow");
  auto fast = call("http_get_json", {{"url", "https://fast.test/"}}, answers, "fast");
  ASSERT_TRUE(app::dispatch_command(slow, runtime, {stand_in}));
  ASSERT_TRUE(app::dispatch_command(fast, runtime, {stand_in}));
  // Holds even if the fast body has already finished, since an answer is delivered only while this
  // thread runs the main context.
  EXPECT_TRUE(answers.empty()) << "the dispatcher answered before the task ran";

  ASSERT_TRUE(pump_until([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0].label, "fast");
  release_slow = true;
  ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].label, "slow");
  EXPECT_EQ(std::get<json>(answers[1].answer.value()), (json{{"fetched", "https://slow.test/"}}));
  for (const Answered& answered : answers) EXPECT_EQ(answered.thread, std::this_thread::get_id());
  // Read without the mutex: both answers are in, so both bodies have finished writing.
  for (const auto& id : body_threads) EXPECT_NE(id, std::this_thread::get_id());
  // The condition is never true, so this pumps for the full 50 ms and gives a duplicate answer
  // time to show up.
  pump_until([] { return false; }, 50ms);
  EXPECT_EQ(answers.size(), 2u) << "a call was answered twice";
}

TEST(HttpGetJsonDispatch, TakesOnlyItsExactNameAndChecksTheUrlArgument) {
  AsyncRuntime runtime(g_main_context_default());
  const app::HttpGetJsonBody echo = [](const std::string& url, std::stop_token) {
    return Answer(Payload{json(url)});
  };
  std::vector<Answered> answers;
  for (const char* other : {"HTTP_GET_JSON", " http_get_json", "http_get_json ", "http_get_jso",
                            "http_get_jsonx", ""}) {
    auto invocation = call(other, json::object(), answers, other);
    EXPECT_FALSE(app::dispatch_command(invocation, runtime, {echo})) << other;
    // A declined call must keep its responder, so that the caller can still offer it elsewhere or
    // answer it.
    EXPECT_TRUE(static_cast<bool>(invocation.responder)) << "took over " << other;
  }
  auto missing = call("http_get_json", json::object(), answers, "missing");
  auto wrong_type = call("http_get_json", {{"url", 7}}, answers, "wrong type");
  // Bad arguments still count as taken: dispatch returns true and the failure arrives as the
  // call's answer, naming both the argument and the command.
  ASSERT_TRUE(app::dispatch_command(missing, runtime, {echo}));
  ASSERT_TRUE(app::dispatch_command(wrong_type, runtime, {echo}));
  ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
  for (const Answered& answered : answers) {
    ASSERT_FALSE(answered.answer.ok()) << answered.label;
    EXPECT_NE(answered.answer.error().find("`url`"), std::string::npos) << answered.answer.error();
    EXPECT_NE(answered.answer.error().find("http_get_json"), std::string::npos);
  }
}

// The body ends only when asked to stop, so leaving the inner scope must both request the stop and
// wait for the worker; otherwise saw_stop could still be false right after it.
TEST(HttpGetJsonDispatch, EndingTheRuntimeStopsPendingWorkAndDropsItsAnswer) {
  std::atomic<bool> saw_stop{false};
  std::atomic<bool> started{false};
  const app::HttpGetJsonBody never_answers = [&](const std::string&, std::stop_token stop) {
    started = true;
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    saw_stop = true;
    return Answer(Payload{json("too late")});
  };
  // Declared outside the scope so that it can be inspected after the runtime has gone.
  std::vector<Answered> answers;
  {
    AsyncRuntime runtime(g_main_context_default());
    auto pending = call("http_get_json", {{"url", "https://hangs.test/"}}, answers, "pending");
    ASSERT_TRUE(app::dispatch_command(pending, runtime, {never_answers}));
    // Without this wait the runtime could end before the body began, and saw_stop would prove
    // nothing.
    ASSERT_TRUE(pump_until([&] { return started.load(); }));
    // The window closes: the runtime goes first.
  }
  EXPECT_TRUE(saw_stop);
  pump_until([] { return false; }, 100ms);
  EXPECT_TRUE(answers.empty()) << "an answer reached a page that is gone";
}

// Linux lists one entry per thread of the process in this folder. Tests compare the count with an
// earlier one, as other threads may already exist.
std::size_t threads_in_process() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(AsyncRuntimeStart, StartsNoThreadBeforeItsFirstTask) {
  const std::size_t before = threads_in_process();
  AsyncRuntime runtime(g_main_context_default());
  EXPECT_EQ(threads_in_process(), before);

  std::atomic<bool> release{false};
  std::optional<Answer> answer;
  // The task is held open so that its worker is still there to be counted.
  runtime.spawn(
      [&](std::stop_token stop) {
        while (!release && !stop.stop_requested()) std::this_thread::sleep_for(1ms);
        return answer_null();
      },
      Responder([&](Answer delivered) { answer = std::move(delivered); }));
  // Counted with no pumping in between, so the thread must exist by the time spawn() returns.
  EXPECT_EQ(threads_in_process(), before + 1);
  release = true;
  ASSERT_TRUE(pump_until([&] { return answer.has_value(); }));
}

TEST(AsyncRuntimeWorkers, IdleWorkersEndAndLaterWorkGetsANewOne) {
  const std::size_t before = threads_in_process();
  AsyncRuntime runtime(g_main_context_default(), AsyncRuntime::kMaxWorkers, 50ms);
  std::atomic<bool> release{false};
  int answered = 0;
  // Keeps each worker busy until the release, so none is free to take the next task: three spawns
  // need three threads, hence before + 3.
  const auto held = [&](std::stop_token stop) {
    while (!release && !stop.stop_requested()) std::this_thread::sleep_for(1ms);
    return answer_null();
  };
  for (int i = 0; i < 3; ++i) runtime.spawn(held, Responder([&](Answer) { ++answered; }));
  EXPECT_EQ(threads_in_process(), before + 3);
  release = true;
  ASSERT_TRUE(pump_until([&] { return answered == 3; }));

  // The workers get 5 s to go, far longer than the 50 ms given to the runtime, so a slow machine
  // does not fail the test.
  EXPECT_TRUE(pump_until([&] { return threads_in_process() == before; }, 5s))
      << threads_in_process() - before << " idle workers are still there";
  // The thread count is back at its start by now, so the fourth answer depends on a newly started
  // worker.
  runtime.spawn([](std::stop_token) { return answer_null(); },
                Responder([&](Answer) { ++answered; }));
  EXPECT_TRUE(pump_until([&] { return answered == 4; })) << "no worker took the later call";
}

}  // namespace
}  // namespace fenwara
