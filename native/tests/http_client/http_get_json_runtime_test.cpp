// The shipped http_get_json body on the host's runtime, with real transfers to loopback servers:
// overlapping calls, and ending the runtime while a transfer is in flight.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/main_loop.h"
#include "app/dispatch.h"
#include "core/async_runtime.h"
#include "http_client/http_client.h"
#include "loopback_server.h"

namespace {

using fenwara::test_support::pump_until;

using fenwara::Answer;
using fenwara::AsyncRuntime;
using fenwara::Invocation;
using fenwara::Responder;
using http_test::Connection;
using http_test::http_response;
using http_test::LoopbackServer;
using http_test::Request;
using nlohmann::json;
using namespace std::chrono_literals;

struct Answered {
  std::string path;
  Answer answer;
  std::thread::id thread;
};

// Dispatches http_get_json for `path` with the shipped body; the answer lands in `answers`.
void fetch(AsyncRuntime& runtime, const LoopbackServer& server, const std::string& path,
           std::vector<Answered>& answers) {
  Invocation invocation;
  invocation.command = "http_get_json";
  invocation.args = {{"url", server.url(path)}};
  invocation.responder = Responder([&answers, path](Answer answer) {
    answers.push_back({path, std::move(answer), std::this_thread::get_id()});
  });
  ASSERT_TRUE(fenwara::app::dispatch_command(invocation, runtime));
}

std::string describe(const Answer& answer) {
  return answer.ok() ? std::get<json>(answer.value()).dump() : "failure: " + answer.error();
}

TEST(HttpGetJsonOnTheRuntime, ASlowTransferDoesNotHoldUpAFastOne) {
  LoopbackServer server([](const Request& request, Connection& connection) {
    if (request.target == "/slow") connection.hold();
    connection.send(http_response(200, json{{"path", request.target}}.dump()));
  });
  AsyncRuntime runtime(g_main_context_default());
  std::vector<Answered> answers;

  fetch(runtime, server, "/slow", answers);
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  fetch(runtime, server, "/fast", answers);

  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
  EXPECT_EQ(answers[0].path, "/fast");
  EXPECT_EQ(describe(answers[0].answer), R"({"path":"/fast"})");
  pump_until([] { return false; }, 50ms);
  EXPECT_EQ(answers.size(), 1u) << "the slow call was answered while its server held it";

  server.release();
  ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].path, "/slow");
  EXPECT_EQ(describe(answers[1].answer), R"({"path":"/slow"})");
  for (const Answered& answered : answers) EXPECT_EQ(answered.thread, std::this_thread::get_id());
}

// Nine calls held by a slow server keep nine workers busy; the tenth, to a fast server, still gets
// a worker of its own and is answered at once.
TEST(HttpGetJsonOnTheRuntime, NineSlowTlsTransfersDoNotHoldUpAFastOne) {
  const http_test::TestAuthority authority("Fenwara loopback authority");
  const http_test::Identity identity = authority.issue("DNS:localhost,IP:127.0.0.1");
  LoopbackServer slow(
      [](const Request& request, Connection& connection) {
        connection.hold();
        connection.send(http_response(200, json{{"path", request.target}}.dump()));
      },
      &identity);
  LoopbackServer fast(
      [](const Request& request, Connection& connection) {
        connection.send(http_response(200, json{{"path", request.target}}.dump()));
      },
      &identity);
  fenwara::http_client::ClientOptions options;
  options.root_certificates_pem = authority.certificate_pem();
  const fenwara::app::HttpGetJsonBody body = [&options](const std::string& url,
                                                        std::stop_token stop) -> Answer {
    return fenwara::http_client::get_json(url, options, stop);
  };
  AsyncRuntime runtime(g_main_context_default());
  std::vector<Answered> answers;
  const auto call = [&](const LoopbackServer& server, const std::string& path) {
    Invocation invocation;
    invocation.command = "http_get_json";
    invocation.args = {{"url", server.url(path)}};
    invocation.responder = Responder([&answers, path](Answer answer) {
      answers.push_back({path, std::move(answer), std::this_thread::get_id()});
    });
    ASSERT_TRUE(fenwara::app::dispatch_command(invocation, runtime, {body}));
  };

  for (int i = 0; i < 9; ++i) call(slow, "/slow-" + std::to_string(i));
  ASSERT_TRUE(slow.wait_for_requests(9, 10s)) << "the nine slow calls did not all start";
  call(fast, "/fast");

  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }, 5s)) << "the fast call waited";
  EXPECT_EQ(answers[0].path, "/fast");
  EXPECT_EQ(describe(answers[0].answer), R"({"path":"/fast"})");
  EXPECT_EQ(answers.size(), 1u) << "a slow call was answered while its server held it";

  slow.release();
  ASSERT_TRUE(pump_until([&] { return answers.size() == 10; }));
  for (const Answered& answered : answers) {
    EXPECT_EQ(describe(answered.answer), (json{{"path", answered.path}}.dump()));
  }
}

TEST(HttpGetJsonOnTheRuntime, EndingTheRuntimeAbortsTheTransferInFlightAndAnswersNothing) {
  LoopbackServer server([](const Request&, Connection& connection) { connection.hold(); });
  std::vector<Answered> answers;
  // One worker, so the second call waits in the queue.
  auto runtime = std::make_unique<AsyncRuntime>(g_main_context_default(), 1);
  fetch(*runtime, server, "/in-flight", answers);
  fetch(*runtime, server, "/queued", answers);
  ASSERT_TRUE(server.wait_for_requests(1, 5s));

  // The transfer's own limit is 30 s; only the stop request can end it this soon.
  const auto start = std::chrono::steady_clock::now();
  runtime.reset();
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_LT(took, 2500ms);
  pump_until([] { return false; }, 100ms);
  EXPECT_TRUE(answers.empty()) << "an answer was delivered after the runtime ended";
  ASSERT_EQ(server.requests().size(), 1u) << "the queued call was started after the end";
  EXPECT_EQ(server.requests()[0].target, "/in-flight");
}

}  // namespace
