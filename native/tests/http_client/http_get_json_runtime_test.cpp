// The shipped http_get_json body on the host's runtime, with real transfers to loopback servers:
// overlapping calls, a run of hostile answers, and ending the runtime while a transfer is in
// flight.
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/main_loop.h"
#include "app/dispatch.h"
#include "core/async_runtime.h"
#include "core/gobject_ptr.h"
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

// Dispatches http_get_json for `path` (with the shipped body unless given another); the answer
// lands in `answers`.
void fetch(AsyncRuntime& runtime, const LoopbackServer& server, const std::string& path,
           std::vector<Answered>& answers, const fenwara::app::CommandBodies& bodies = {}) {
  Invocation invocation;
  invocation.command = "http_get_json";
  invocation.args = {{"url", server.url(path)}};
  invocation.responder = Responder([&answers, path](Answer answer) {
    answers.push_back({path, std::move(answer), std::this_thread::get_id()});
  });
  ASSERT_TRUE(fenwara::app::dispatch_command(invocation, runtime, bodies));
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
    fetch(runtime, server, path, answers, {body});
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

// A gzip body that inflates to `mebibytes` MiB of zeros: one member of 1 MiB, repeated, since
// a gzip stream may hold many members one after another.
std::string gzip_bomb(int mebibytes) {
  const auto compressor = fenwara::adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9));
  const auto sink = fenwara::adopt(g_memory_output_stream_new_resizable());
  const auto gzip =
      fenwara::adopt(g_converter_output_stream_new(sink.get(), G_CONVERTER(compressor.get())));
  const std::string zeros(1024 * 1024, '\0');
  gsize written = 0;
  g_output_stream_write_all(gzip.get(), zeros.data(), zeros.size(), &written, nullptr, nullptr);
  g_output_stream_close(gzip.get(), nullptr, nullptr);
  const auto* member =
      static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(sink.get())));
  const std::string one(member,
                        g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(sink.get())));
  std::string bomb;
  for (int i = 0; i < mebibytes; ++i) bomb += one;
  return bomb;
}

void answer_hostile(const Request& request, Connection& connection, const std::string& bomb) {
  const std::string& path = request.target;
  const auto redirect = [&](const std::string& location) {
    connection.send(http_response(302, "", "Location: " + location + "\r\n"));
  };
  if (path == "/held") {
    connection.hold();
  } else if (path == "/good") {
    connection.send(http_response(200, R"({"good":true})"));
  } else if (path == "/not-json") {
    connection.send(http_response(200, "<html>not JSON</html>", "Content-Type: text/html\r\n"));
  } else if (path == "/to-file") {
    redirect("file:///etc/passwd");
  } else if (path == "/loop") {
    redirect("/loop");
  } else if (path == "/to-good") {
    redirect("/good");
  } else if (path == "/million-deep") {
    constexpr std::size_t kDepth = 1'000'000;
    connection.send(http_response(200, std::string(kDepth, '[') + std::string(kDepth, ']')));
  } else if (path == "/100-mb") {
    // No length: only counting what arrives can stop it. Made as it is sent.
    connection.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n\"");
    const std::string piece(1024 * 1024, 'a');
    for (int sent = 0; sent < 100 && connection.send(piece); ++sent) {
    }
  } else if (path == "/gzip-bomb") {
    connection.send(
        http_response(200, bomb, "Content-Encoding: gzip\r\nContent-Type: application/json\r\n"));
  } else if (path == "/drip") {
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n[");
    for (int i = 0; i < 1000 && connection.send(i % 2 == 0 ? "1" : ","); ++i) {
      std::this_thread::sleep_for(20ms);
    }
  } else {
    connection.send(http_response(404, ""));
  }
}

// With one call held by a server that never answers, a run of hostile answers one after another,
// and then one more call, which must be answered as if nothing had happened. The limits are the
// shipped ones except the time, cut from 30 s to 2 s.
TEST(HttpGetJsonOnTheRuntime, AHostileRunBesideAHeldCallLeavesTheNextCallAnswered) {
  const std::string bomb = gzip_bomb(500);
  LoopbackServer server([&bomb](const Request& request, Connection& connection) {
    answer_hostile(request, connection, bomb);
  });
  fenwara::http_client::ClientOptions options;
  options.total_timeout = 2s;
  const fenwara::app::HttpGetJsonBody body = [&options](const std::string& url,
                                                        std::stop_token stop) -> Answer {
    return fenwara::http_client::get_json(url, options, stop);
  };
  AsyncRuntime runtime(g_main_context_default());
  std::vector<Answered> answers;
  const auto call = [&](const std::string& path) { fetch(runtime, server, path, answers, {body}); };
  const auto answer_to = [&](const std::string& path) -> std::string {
    const auto found = std::find_if(answers.begin(), answers.end(), [&](const Answered& answered) {
      return answered.path == path;
    });
    return found == answers.end() ? "no answer" : describe(found->answer);
  };

  call("/held");
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  struct Step {
    std::string path;
    // The answer exactly, or for the client's own messages a part that shows the reason.
    std::string answer;
    bool exact;
  };
  const std::vector<Step> steps = {
      {"/not-json", "decoding response body", false},
      {"/to-file", "not an http or https address", false},
      {"/loop", "too many redirects", false},
      {"/to-good", R"({"good":true})", true},
      {"/million-deep", "nested deeper than 512", false},
      {"/100-mb", "larger than 16 MiB", false},
      // Compressed bodies are neither asked for nor inflated: these bytes are not JSON.
      {"/gzip-bomb", "decoding response body", false},
      {"/drip", "error reading response body", false},
  };
  for (const Step& step : steps) {
    call(step.path);
    ASSERT_TRUE(pump_until([&] { return answer_to(step.path) != "no answer"; }, 20s)) << step.path;
    const std::string answer = answer_to(step.path);
    if (step.exact) {
      EXPECT_EQ(answer, step.answer) << step.path;
    } else {
      EXPECT_NE(answer.find(step.answer), std::string::npos) << step.path << ": " << answer;
      EXPECT_EQ(answer.find("NETWORK_"), std::string::npos) << step.path << ": " << answer;
    }
  }
  ASSERT_TRUE(pump_until([&] { return answer_to("/held") != "no answer"; }, 10s));
  EXPECT_EQ(answer_to("/held"), "failure: NETWORK_TIMEOUT");

  call("/good");
  ASSERT_TRUE(pump_until([&] { return answer_to("/good") != "no answer"; }, 10s));
  EXPECT_EQ(answer_to("/good"), R"({"good":true})");
  EXPECT_EQ(answers.size(), steps.size() + 2);
  for (const Answered& answered : answers) EXPECT_EQ(answered.thread, std::this_thread::get_id());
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
