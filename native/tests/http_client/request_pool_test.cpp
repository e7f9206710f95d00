/*
 * Tests that a request pool runs calls side by side off the caller's thread, and that shutting
 * down or leaving the process does not wait for a pending call. Loopback servers hold chosen
 * requests open, which keeps a call pending for as long as a test needs. Each test first waits
 * until the server has recorded the held request, so what follows meets a call truly in flight.
 * Time limits then tell a prompt end from one that sat out a timeout.
 */
#include "http_client/request_pool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "loopback_server.h"

namespace {

using app_lib::http_client::Answer;
using app_lib::http_client::ClientOptions;
using app_lib::http_client::Failure;
using app_lib::http_client::RequestPool;
using http_test::Connection;
using http_test::http_response;
using http_test::LoopbackServer;
using http_test::Request;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Delivery {
  Answer answer;
  std::thread::id thread;
};

// A completion that hands the answer and the thread it ran on to a future.
std::pair<app_lib::http_client::Completion, std::future<Delivery>> capture() {
  // A promise can't be copied, but a lambda holding a shared_ptr to one can, and the pointer keeps
  // it alive until the answer comes.
  auto promise = std::make_shared<std::promise<Delivery>>();
  auto future = promise->get_future();
  return {[promise](Answer answer) {
            promise->set_value({std::move(answer), std::this_thread::get_id()});
          },
          std::move(future)};
}

// "/slow" waits for release(); everything else answers at once.
void slow_or_fast(const Request& request, Connection& connection) {
  if (request.target == "/slow") connection.hold();
  connection.send(http_response(200, request.target == "/slow" ? "\"slow\"" : "\"fast\""));
}

TEST(RequestPool, SlowCallDoesNotHoldUpFastOneAndNeitherRunsOnTheCaller) {
  LoopbackServer server(slow_or_fast);
  RequestPool pool;
  auto [slow_done, slow] = capture();
  auto [fast_done, fast] = capture();

  ASSERT_TRUE(pool.submit(server.url("/slow"), slow_done));
  // The slow call must be at the server before the fast one is submitted, or the fast one might
  // simply have run first. The pool needs at least two workers to pass.
  ASSERT_TRUE(server.wait_for_requests(1, seconds(5)));
  ASSERT_TRUE(pool.submit(server.url("/fast"), fast_done));

  ASSERT_EQ(fast.wait_for(seconds(5)), std::future_status::ready);
  const Delivery fast_delivery = fast.get();
  EXPECT_EQ(std::get<json>(fast_delivery.answer), "fast");
  EXPECT_NE(fast_delivery.thread, std::this_thread::get_id());
  // A wait of zero just looks at the state: the slow call is still open although the later one has
  // finished.
  EXPECT_EQ(slow.wait_for(milliseconds(0)), std::future_status::timeout);

  server.release();
  ASSERT_EQ(slow.wait_for(seconds(5)), std::future_status::ready);
  const Delivery slow_delivery = slow.get();
  EXPECT_EQ(std::get<json>(slow_delivery.answer), "slow");
  EXPECT_NE(slow_delivery.thread, std::this_thread::get_id());
}

TEST(RequestPool, ShutdownAbortsTheCallInFlightAndDropsQueuedOnesWithoutAnswering) {
  LoopbackServer server([](const Request&, Connection& connection) { connection.hold(); });
  ClientOptions options;
  // Far above the 2.5 seconds allowed below, so a shutdown that merely waited for the transfer to
  // time out would fail the test.
  options.total_timeout = seconds(20);
  // Declared before the pool, so it is destroyed after it and a completion can't touch a dead
  // counter.
  std::atomic<int> answered{0};
  const auto count = [&answered](const Answer&) { ++answered; };
  // One worker, so the second call waits in the queue.
  RequestPool pool(options, 1);
  ASSERT_TRUE(pool.submit(server.url("/in-flight"), count));
  ASSERT_TRUE(pool.submit(server.url("/queued"), count));
  ASSERT_TRUE(server.wait_for_requests(1, seconds(5)));

  const auto start = std::chrono::steady_clock::now();
  pool.shutdown();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_LT(elapsed, milliseconds(2'500));
  EXPECT_EQ(answered.load(), 0);
  // The single request is "/in-flight"; the queued call never reached the server.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(pool.submit(server.url("/late"), count));
}

// The host's process ends by returning from main while a call is pending; the pool behind
// app_lib::http_get_json must end the transfer and let the process exit with status 0.
TEST(SharedPool, ProcessExitsPromptlyWithStatusZeroWhileACallIsPending) {
  LoopbackServer server([](const Request&, Connection& connection) { connection.hold(); });
  int to_child[2];
  // Close-on-exec keeps the write end out of the child. The copy that dup2 makes on standard input
  // does not carry the flag, so the child can read from it.
  ASSERT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  const std::string probe = HTTP_CLIENT_EXIT_PROBE;
  const std::string url = server.url("/pending");
  char* argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ASSERT_EQ(spawned, 0);

  // Kept for later instead of asserted here, so that the child is still ended and reaped when the
  // request never came.
  const bool pending = server.wait_for_requests(1, seconds(5));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(::write(to_child[1], "\n", 1), 1);
  ::close(to_child[1]);
  int status = 0;
  pid_t ended = 0;
  // waitpid gives 0 while the child runs. The loop allows 10 seconds, well past the 2.5 checked
  // below, so a slow exit can be told from a hang.
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - start < seconds(10)) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // A child that hangs is killed and reaped so that it doesn't outlive the test; ended stays 0 and
  // fails the check below.
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }

  EXPECT_TRUE(pending) << "the probe never reached the server";
  ASSERT_EQ(ended, child) << "the probe did not exit";
  // The exit code has a meaning only after a normal exit, so death by a signal must be ruled out
  // first.
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(elapsed, milliseconds(2'500));
}

}  // namespace
