/*
 * Checks how proxy variables steer the client, first by the choice alone and then by real
 * requests. The first test gives choose_proxy a lookup into a map, so the process environment is
 * left alone. The second sets real variables through ScopedEnvironment and calls get_json against
 * two loopback servers, whose JSON answers tell which one was reached. Those variables belong to
 * the whole process, so the rows run one after another and each puts the old values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_client/http_client.h"
#include "http_client/proxy_environment.h"
#include "loopback_server.h"

namespace {

// What get_json gives: the response body as JSON, or the failure text.
using Document = fenwara::Result<nlohmann::json>;
using fenwara::http_client::choose_proxy;
using fenwara::http_client::get_json;
using http_test::Connection;
using http_test::http_response;
using http_test::LoopbackServer;
using http_test::Request;
using nlohmann::json;

using Environment = std::map<std::string, std::string>;

TEST(ChooseProxy, FollowsTheEnvironmentVariables) {
  struct Row {
    const char* scheme;
    Environment environment;
    std::string proxy;
    std::string no_proxy = "";
  };
  // An empty proxy means a direct connection. The rows fix the order: upper case beats lower case,
  // an empty variable counts as unset, and the scheme's own variable beats ALL_PROXY.
  // REQUEST_METHOD shuts out both spellings of HTTP_PROXY but leaves ALL_PROXY and HTTPS_PROXY in
  // force.
  const std::vector<Row> rows = {
      {"http", {}, ""},
      {"http",
       {{"HTTP_PROXY", "http://upper:1"}, {"http_proxy", "http://lower:1"}},
       "http://upper:1"},
      {"http", {{"http_proxy", "http://lower:1"}}, "http://lower:1"},
      {"http", {{"HTTP_PROXY", ""}, {"http_proxy", "http://lower:1"}}, "http://lower:1"},
      {"http", {{"HTTPS_PROXY", "http://secure:1"}}, ""},
      {"http", {{"ALL_PROXY", "socks5://all:1"}}, "socks5://all:1"},
      {"http",
       {{"all_proxy", "socks5://all:1"}, {"HTTP_PROXY", "http://upper:1"}},
       "http://upper:1"},
      // Under CGI the HTTP_PROXY variables may come from a request header.
      {"http", {{"HTTP_PROXY", "http://upper:1"}, {"REQUEST_METHOD", "GET"}}, ""},
      {"http", {{"http_proxy", "http://lower:1"}, {"REQUEST_METHOD", "GET"}}, ""},
      {"http",
       {{"HTTP_PROXY", "http://upper:1"}, {"ALL_PROXY", "http://all:1"}, {"REQUEST_METHOD", "GET"}},
       "http://all:1"},
      {"https", {{"HTTPS_PROXY", "http://secure:1"}, {"REQUEST_METHOD", "GET"}}, "http://secure:1"},
      {"https", {{"https_proxy", "http://secure:1"}}, "http://secure:1"},
      {"https", {{"HTTP_PROXY", "http://plain:1"}}, ""},
      {"https", {{"all_proxy", "http://all:1"}}, "http://all:1"},
      {"https",
       {{"HTTPS_PROXY", "http://secure:1"}, {"NO_PROXY", "example.test"}, {"no_proxy", "other"}},
       "http://secure:1",
       "example.test"},
      {"http", {{"no_proxy", "localhost,.example.test"}}, "", "localhost,.example.test"},
  };
  for (const Row& row : rows) {
    // Behaves like getenv: null for a missing name, and an empty string for one that is set but
    // empty. The pointer leads into the row's map, which outlives the call.
    const auto choice = choose_proxy(row.scheme, [&](const char* name) -> const char* {
      const auto found = row.environment.find(name);
      return found == row.environment.end() ? nullptr : found->second.c_str();
    });
    // Names the row in a failure message, since all rows share the same two checks.
    std::string context = std::string(row.scheme) + " with";
    for (const auto& [name, value] : row.environment) context += " " + name + "=" + value;
    EXPECT_EQ(choice.proxy, row.proxy) << context;
    EXPECT_EQ(choice.no_proxy, row.no_proxy) << context;
  }
}

// Sets variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const Environment& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      // The old value is copied before setenv, which may invalidate the pointer from getenv.
      // nullopt records that the variable was not set, which differs from set but empty.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        // A variable that was absent is removed again, so later code doesn't find an empty one in
        // its place.
        unsetenv(name.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A real request through the variables: a forward proxy on loopback tells which way it went.
TEST(ProxyFromEnvironment, RequestGoesWhereTheVariablesSay) {
  LoopbackServer direct([](const Request&, Connection& connection) {
    connection.send(http_response(200, R"({"via":"direct"})"));
  });
  // Forwards nothing and answers by itself. A client sends a forward proxy the full URL as its
  // target, so via_proxy expects the whole address and not just "/where".
  LoopbackServer proxy([](const Request& request, Connection& connection) {
    connection.send(http_response(200, json{{"via", "proxy"}, {"target", request.target}}.dump()));
  });
  // Used as a proxy that refuses connections; its row expects an error and not a silent fall back
  // to the direct route.
  const http_test::ClosedPort dead_proxy;
  const std::string proxy_url = proxy.url("");
  const std::string address = direct.url("/where");
  const json via_proxy = {{"via", "proxy"}, {"target", address}};
  const json via_direct = {{"via", "direct"}};

  struct Row {
    Environment environment;
    // nullopt means the request must fail with the text in failure.
    std::optional<json> value;
    std::string failure = "";
  };
  const std::vector<Row> rows = {
      {{}, via_direct},
      {{{"HTTP_PROXY", proxy_url}}, via_proxy},
      {{{"http_proxy", proxy_url}}, via_proxy},
      {{{"ALL_PROXY", proxy_url}}, via_proxy},
      {{{"HTTPS_PROXY", proxy_url}}, via_direct},
      {{{"HTTP_PROXY", proxy_url}, {"REQUEST_METHOD", "GET"}}, via_direct},
      {{{"HTTP_PROXY", proxy_url}, {"NO_PROXY", "127.0.0.1"}}, via_direct},
      {{{"HTTP_PROXY", "http://127.0.0.1:" + std::to_string(dead_proxy.port())}},
       std::nullopt,
       "NETWORK_ERROR"},
  };
  for (const Row& row : rows) {
    std::string context = "with";
    for (const auto& [name, value] : row.environment) context += " " + name + "=" + value;
    // Lives until the end of this pass. A failed ASSERT returns from the test, and the destructor
    // still restores the variables.
    const ScopedEnvironment environment(row.environment);

    const Document answer = get_json(address);

    if (row.value) {
      ASSERT_TRUE(answer.ok()) << context << ": " << answer.error();
      EXPECT_EQ(answer.value(), *row.value) << context;
    } else {
      ASSERT_TRUE(!answer.ok()) << context;
      EXPECT_EQ(answer.error(), row.failure) << context;
    }
  }
}

}  // namespace
