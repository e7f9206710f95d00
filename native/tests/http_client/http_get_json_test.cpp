/*
 * Checks get_json end to end against loopback servers that all answer through one routing
 * function, where the request path selects the behaviour. The table is built before any server
 * runs, so its rows hold tokens such as {http} that are replaced by real addresses once the shared
 * servers have started. Each case then makes one call and compares the answer with the row, along
 * with the time taken and the connections a server saw where the row asks for it. Separate tests
 * cover the protocol offered over TLS, the sorting of transfer errors and the default time limit.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_client/http_client.h"
#include "loopback_server.h"
#include "test_pki.h"

namespace {

// What get_json gives: the response body as JSON, or the failure text.
using Document = fenwara::Result<nlohmann::json>;
using fenwara::http_client::ClientOptions;
using fenwara::http_client::get_json;
using http_test::Connection;
using http_test::LoopbackServer;
using http_test::Request;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::size_t kMiB = 1024 * 1024;

// Both route and cases() read this map, so a served body and the value expected for it come from
// the same text. A key is the end of a path as well as part of a test name: "empty-array" is
// served at /value/empty-array.
const std::map<std::string, std::string>& json_values() {
  static const std::map<std::string, std::string> values = {
      {"object", R"({"version":"0.1.0","platforms":[{"name":"Linux","files":[]}],"n":null})"},
      {"array", R"([1,"two",3.5,null,{"k":[]}])"},
      {"empty-array", "[]"},
      {"empty-object", "{}"},
      {"string", R"("caf\u00e9 \"quoted\"")"},
      {"integer", "42"},
      {"negative-float", "-0.25e-3"},
      {"true", "true"},
      {"false", "false"},
      {"null", "null"},
  };
  return values;
}

// The target must already be known to start with the prefix, since only lengths are used:
// "/status/404" with "/status/" gives "404". A target shorter than the prefix would make substr
// throw.
std::string suffix_after(const std::string& target, const std::string& prefix) {
  return target.substr(prefix.size());
}

// Serves one request by its path. A branch that has answered, or has held the connection, returns;
// whatever matches no branch reaches the 404 at the end. The closing slash in the prefixes keeps
// similar routes apart, so "/big-chunked/5" does not match "/big/".
void route(const Request& request, Connection& connection) {
  const std::string& target = request.target;
  const auto starts = [&](const char* prefix) { return target.rfind(prefix, 0) == 0; };
  using http_test::http_response;

  if (starts("/value/")) {
    const auto found = json_values().find(suffix_after(target, "/value/"));
    // An unknown name is not answered here: it leaves the chain of branches and gets the 404
    // below.
    if (found != json_values().end()) {
      connection.send(http_response(200, found->second, "Content-Type: application/json\r\n"));
      return;
    }
  } else if (starts("/status/")) {
    const std::string status = suffix_after(target, "/status/");
    // The two worded statuses must be matched before std::stoi, which stops at the first character
    // that is not a digit: "500-body-never-sent" would be read as 500 and get a complete response.
    if (status == "500-body-never-sent") {
      // Promises 100 bytes and sends none, so a client that waits for the body before reporting
      // the status would run into its timeout.
      connection.send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n");
      connection.hold();
      return;
    }
    if (status == "302-without-location") {
      connection.send(http_response(302, ""));
      return;
    }
    // The body is not JSON, so a client that parsed before looking at the status would report a
    // decoding failure instead of HTTP_404.
    connection.send(http_response(std::stoi(status), "not JSON: the status decides"));
    return;
  } else if (target == "/text") {
    connection.send(http_response(200, "<html>hello</html>", "Content-Type: text/html\r\n"));
    return;
  } else if (target == "/silent") {
    connection.hold();
    return;
  } else if (target == "/stalled-body") {
    // Sends 11 of the 100 promised bytes, so the time limit strikes after the head has arrived.
    // That gives a body-reading message, whereas /silent gives NETWORK_TIMEOUT.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":");
    connection.hold();
    return;
  } else if (starts("/redirect/")) {
    // The number counts the redirects still to come: /redirect/2 leads to /redirect/1, then to
    // /redirect/0, which answers 200. Starting at 10 therefore costs exactly ten redirects, and 11
    // one more.
    const int left = std::stoi(suffix_after(target, "/redirect/"));
    connection.send(
        left == 0
            ? http_response(200, R"({"redirects":"done"})")
            : http_response(302, "", "Location: /redirect/" + std::to_string(left - 1) + "\r\n"));
    return;
  } else if (starts("/redirect-to?")) {
    // What follows the question mark goes into Location unchanged, so a row can write a whole
    // address of another server there without encoding it.
    connection.send(
        http_response(301, "", "Location: " + suffix_after(target, "/redirect-to?") + "\r\n"));
    return;
  } else if (target == "/echo") {
    json headers = json::array();
    // Each header becomes a [name, value] pair in an array, not a key of an object, so the
    // comparison also notices order, repeated names and any additional header.
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    const json echo = {
        {"request_line", request.method + " " + request.target + " " + request.version},
        {"headers", headers}};
    connection.send(http_response(200, echo.dump()));
    return;
  } else if (target == "/set-cookie") {
    // The redirect leads to /echo, whose answer would list a Cookie header if the client had kept
    // the cookie and sent it back.
    connection.send(
        http_response(302, "", "Set-Cookie: session=secret; Path=/\r\nLocation: /echo\r\n"));
    return;
  } else if (starts("/big/")) {
    // The size includes the two quotes, so /big/16777216 carries 16777214 letters. It must be at
    // least 2, or the unsigned subtraction wraps round.
    const std::size_t size = std::stoul(suffix_after(target, "/big/"));
    connection.send(http_response(200, "\"" + std::string(size - 2, 'a') + "\""));
    return;
  } else if (starts("/big-chunked/")) {
    // No Content-Length: only counting the bytes as they arrive can stop this one.
    const std::size_t size = std::stoul(suffix_after(target, "/big-chunked/"));
    const std::string body = "\"" + std::string(size - 2, 'a') + "\"";
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    constexpr std::size_t kChunk = 1024 * 1024;
    // Each chunk is its length in hexadecimal, the data and a line end. For 16 MiB + 1 bytes that
    // makes sixteen chunks headed "100000" and a last one headed "1"; the zero-length chunk sent
    // afterwards ends the body.
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
      const std::string piece = body.substr(at, kChunk);
      char length[32];
      std::snprintf(length, sizeof length, "%zx\r\n", piece.size());
      chunked += length + piece + "\r\n";
    }
    connection.send(chunked + "0\r\n\r\n");
    return;
  } else if (target == "/declared-too-big") {
    // Declares 16777217 bytes and then sends nothing, so the client can only answer in time by
    // judging the declared length.
    connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(16 * kMiB + 1) +
                    "\r\n\r\n");
    connection.hold();
    return;
  } else if (starts("/deep/")) {
    // A depth of 3 gives [[[]]], so the number is the exact nesting of the arrays.
    const std::size_t depth = std::stoul(suffix_after(target, "/deep/"));
    connection.send(http_response(200, std::string(depth, '[') + std::string(depth, ']')));
    return;
  } else if (target == "/brackets-in-string") {
    // The real nesting is 1: an array holding one string. A depth count that ignored strings would
    // reach 601, and one that missed the escaped quote would take the string as ended before the
    // brace.
    connection.send(http_response(200, "[\"" + std::string(600, '[') + "\\\"{\"]"));
    return;
  }
  connection.send(http_response(404, "no such route"));
}

// The servers every case may talk to, shared by the whole table.
struct Servers {
  // Members are built in this order and destroyed in reverse. The authorities must come before the
  // identities they issue, and the identities before the servers that are given pointers to them.
  http_test::TestAuthority authority{"Fenwara loopback authority"};
  http_test::TestAuthority stranger{"Authority the client does not know"};
  http_test::Identity good = authority.issue("DNS:localhost,IP:127.0.0.1");
  // Comes from the authority the client is given, so only the host name can cause a refusal. The
  // next identity is the reverse: the right names from an authority left out of the client's
  // options.
  http_test::Identity other_host = authority.issue("DNS:other.test");
  http_test::Identity unknown = stranger.issue("DNS:localhost,IP:127.0.0.1");
  LoopbackServer http{route};
  LoopbackServer https{route, &good};
  LoopbackServer https2{route, &good};
  LoopbackServer https_other_host{route, &other_host};
  LoopbackServer https_unknown_authority{route, &unknown};
  http_test::ClosedPort closed;

  // Passes on the certificate of `authority` alone; adding that of `stranger` would defeat the
  // unknown-authority row.
  ClientOptions options(milliseconds timeout) const {
    ClientOptions options;
    options.total_timeout = timeout;
    options.root_certificates_pem = authority.certificate_pem();
    return options;
  }

  // Replaces {http}, {https}, {https2}, {other-host}, {unknown-ca}, {closed} by base addresses and
  // {http-port}, {https-port} by port numbers.
  std::string expand(std::string text) const {
    // The braces are part of each token, so {http} cannot match inside {https} or {http-port}, and
    // the order of the list does not matter. Braces of ordinary JSON match no token and stay as
    // they are.
    const std::vector<std::pair<std::string, std::string>> tokens = {
        {"{http}", http.url("")},
        {"{https}", https.url("")},
        {"{https2}", https2.url("")},
        {"{other-host}", https_other_host.url("")},
        {"{unknown-ca}", https_unknown_authority.url("")},
        {"{closed}", "http://127.0.0.1:" + std::to_string(closed.port())},
        {"{http-port}", std::to_string(http.port())},
        {"{https-port}", std::to_string(https.port())},
    };
    for (const auto& [token, value] : tokens) {
      for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), value);
        // Continues after the inserted value, so the replacement is not itself searched for the
        // same token.
        at += value.size();
      }
    }
    return text;
  }
};

std::string describe(const Document& answer) {
  std::string text =
      answer.ok() ? "JSON " + answer.value().dump() : "failure \"" + answer.error() + "\"";
  // Cuts the text at 300 characters, which keeps a failing 16 MiB case from flooding the log.
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

struct Expected {
  enum class Kind { kValue, kLetters, kText, kOwnMessage } kind;
  // kValue: JSON text (tokens expanded); kLetters: the length of a JSON text of that many "a"s;
  // kText: the exact text; kOwnMessage: a fragment that shows the reason.
  std::string content;
};

Expected value(std::string json_text) { return {Expected::Kind::kValue, std::move(json_text)}; }
// Keeps multi-megabyte expectations out of the table, which every test process builds.
Expected letters(std::size_t count) { return {Expected::Kind::kLetters, std::to_string(count)}; }
Expected text(std::string exact) { return {Expected::Kind::kText, std::move(exact)}; }
Expected own_message(std::string fragment) {
  return {Expected::Kind::kOwnMessage, std::move(fragment)};
}

// Rows fill these fields by position, so the order matters, and a row that names an untouched
// server must also give the timeout and the answer bound before it.
struct Case {
  std::string name;
  std::string address;
  Expected expected;
  milliseconds timeout = seconds(10);
  // Set where the answer must not wait for the timeout or for a body.
  std::optional<milliseconds> answered_within = std::nullopt;
  // A server (by token) that must see no connection.
  std::string untouched = "";
};

// GoogleTest calls this to generate the cases before SetUpTestSuite has run. No port is known yet,
// so addresses and expected texts must keep their tokens.
std::vector<Case> cases() {
  std::vector<Case> table;
  for (const auto& [name, body] : json_values()) {
    table.push_back({"value_" + name, "{http}/value/" + name, value(body)});
  }
  table.push_back({"value_over_https", "{https}/value/object", value(json_values().at("object"))});

  // Also serves the cookie row: after its redirect the final request is the same GET /echo, with
  // the same two headers.
  const std::string echo_http =
      R"({"request_line":"GET /echo HTTP/1.1","headers":[["Host","127.0.0.1:{http-port}"],["Accept","*/*"]]})";
  const std::string echo_https =
      R"({"request_line":"GET /echo HTTP/1.1","headers":[["Host","127.0.0.1:{https-port}"],["Accept","*/*"]]})";
  const std::string deepest_allowed = std::string(512, '[') + std::string(512, ']');

  // Where a bound of 3 s stands beside a timeout of 10 or 20 s, an answer that came only through
  // the timeout fails. The row with a NUL passes the length 25 (19 characters, the NUL, then 5
  // more), because a std::string made from the bare literal would end at the NUL. The ftp row uses
  // the HTTP server's port, so a connection attempt would show in that server's count.
  const std::vector<Case> others = {
      {"status_404", "{http}/status/404", text("HTTP_404")},
      {"status_304", "{http}/status/304", text("HTTP_304")},
      {"status_500_body_never_sent", "{http}/status/500-body-never-sent", text("HTTP_500"),
       seconds(20), seconds(3)},
      {"status_302_without_location", "{http}/status/302-without-location", text("HTTP_302")},
      {"status_204_empty_body", "{http}/status/204", own_message("decoding response body")},
      {"body_not_json", "{http}/text", own_message("decoding response body")},
      {"closed_port", "{closed}/value/object", text("NETWORK_ERROR")},
      {"certificate_for_another_host", "{other-host}/value/object", text("NETWORK_ERROR")},
      {"certificate_from_unknown_authority", "{unknown-ca}/value/object", text("NETWORK_ERROR")},
      {"ftp_address", "ftp://127.0.0.1:{http-port}/value/object",
       own_message("not an http or https address"), seconds(10), seconds(3), "{http}"},
      {"file_address", "file:///etc/hostname", own_message("not an http or https address")},
      {"relative_path", "value/object", own_message("error building request")},
      {"absolute_path_without_host", "/value/object", own_message("error building request")},
      {"host_and_port_without_scheme", "127.0.0.1:{http-port}/value/object",
       own_message("error building request"), seconds(10), seconds(3), "{http}"},
      {"empty_address", "", own_message("error building request")},
      {"address_with_nul", std::string("{http}/value/object\0/evil", 25),
       own_message("error building request"), seconds(10), seconds(3), "{http}"},
      {"server_never_answers", "{http}/silent", text("NETWORK_TIMEOUT"), seconds(1), seconds(4)},
      {"head_then_stalled_body", "{http}/stalled-body", own_message("error reading response body"),
       seconds(1), seconds(4)},
      {"ten_redirects", "{http}/redirect/10", value(R"({"redirects":"done"})")},
      {"eleventh_redirect", "{http}/redirect/11", own_message("too many redirects")},
      {"redirects_over_https", "{https}/redirect/3", value(R"({"redirects":"done"})")},
      {"redirect_to_another_https_server", "{https}/redirect-to?{https2}/value/array",
       value(json_values().at("array"))},
      {"redirect_from_http_to_https", "{http}/redirect-to?{https}/value/true", value("true")},
      {"redirect_from_https_to_http_refused", "{https}/redirect-to?{http}/value/object",
       own_message("from https to http"), seconds(10), seconds(3), "{http}"},
      {"only_host_and_accept_sent", "{http}/echo", value(echo_http)},
      {"only_host_and_accept_sent_over_https", "{https}/echo", value(echo_https)},
      {"cookie_not_sent_back", "{http}/set-cookie", value(echo_http)},
      {"body_of_exactly_16_mib", "{http}/big/" + std::to_string(16 * kMiB), letters(16 * kMiB - 2)},
      {"body_over_16_mib", "{http}/big/" + std::to_string(16 * kMiB + 1),
       own_message("larger than 16 MiB")},
      {"chunked_body_over_16_mib", "{http}/big-chunked/" + std::to_string(16 * kMiB + 1),
       own_message("larger than 16 MiB")},
      {"body_declared_over_16_mib", "{http}/declared-too-big", own_message("larger than 16 MiB"),
       seconds(20), seconds(3)},
      {"nesting_512_deep", "{http}/deep/512", value(deepest_allowed)},
      {"nesting_513_deep", "{http}/deep/513", own_message("nested deeper than 512")},
      {"brackets_inside_strings_do_not_nest", "{http}/brackets-in-string",
       value("[\"" + std::string(600, '[') + "\\\"{\"]")},
  };
  table.insert(table.end(), others.begin(), others.end());
  return table;
}

// GoogleTest would otherwise print a case as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The servers are shared by the cases of the suite that run in one process. They exist only
// between the two suite hooks, and their connection counts carry over from one case to the next.
class HttpGetJson : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { servers_ = std::make_unique<Servers>(); }
  static void TearDownTestSuite() { servers_.reset(); }
  static std::unique_ptr<Servers> servers_;
};

std::unique_ptr<Servers> HttpGetJson::servers_;

// Only these two tokens have a count. A row that names another server as untouched needs a branch
// here first, since 0 before and 0 after would compare equal.
int connections_to(const Servers& servers, const std::string& token) {
  if (token == "{http}") return servers.http.connections();
  if (token == "{https}") return servers.https.connections();
  return 0;
}

TEST_P(HttpGetJson, AnswersAsSorted) {
  const Case& c = GetParam();
  const Servers& servers = *servers_;
  const std::string address = servers.expand(c.address);
  // Taken before the call because earlier cases may already have connected to the same server;
  // only the difference matters.
  const int untouched_before = connections_to(servers, c.untouched);

  const auto start = std::chrono::steady_clock::now();
  const Document answer = get_json(address, servers.options(c.timeout));
  const auto elapsed = std::chrono::steady_clock::now() - start;

  switch (c.expected.kind) {
    case Expected::Kind::kValue: {
      // Tokens are expanded before parsing, as the echo rows contain a port. Parsed values are
      // compared, so spacing and the order of object keys play no part.
      const json expected = json::parse(servers.expand(c.expected.content));
      ASSERT_TRUE(answer.ok()) << describe(answer);
      // EXPECT_TRUE with describe prints a shortened answer; EXPECT_EQ would print both documents
      // in full.
      EXPECT_TRUE(answer.value() == expected) << describe(answer);
      break;
    }
    case Expected::Kind::kLetters: {
      ASSERT_TRUE(answer.ok()) << describe(answer);
      // The long string is made only when this case runs; the table holds just its length,
      // "16777214".
      EXPECT_TRUE(answer.value() == std::string(std::stoul(c.expected.content), 'a'))
          << describe(answer);
      break;
    }
    case Expected::Kind::kText:
      // ASSERT leaves the test at once, so error() is not read from a successful answer.
      ASSERT_TRUE(!answer.ok()) << describe(answer);
      EXPECT_EQ(answer.error(), c.expected.content);
      break;
    case Expected::Kind::kOwnMessage: {
      ASSERT_TRUE(!answer.ok()) << describe(answer);
      const std::string& message = answer.error();
      // The message must be none of the fixed codes. This matters for the stalled body, which also
      // ends by the time limit but must not be reported as NETWORK_TIMEOUT.
      EXPECT_NE(message, "NETWORK_TIMEOUT");
      EXPECT_NE(message, "NETWORK_ERROR");
      EXPECT_NE(message.rfind("HTTP_", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected.content), std::string::npos) << message;
      break;
    }
  }
  if (c.answered_within) {
    EXPECT_LT(elapsed, *c.answered_within) << describe(answer);
  }
  if (!c.untouched.empty()) {
    // For the redirect from https to http this shows that the client refused before connecting,
    // not after.
    EXPECT_EQ(connections_to(servers, c.untouched), untouched_before) << "a connection was made";
  }
}

INSTANTIATE_TEST_SUITE_P(Loopback, HttpGetJson, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must stay unique after the replacement:
                             // "value_empty-array" becomes "value_empty_array". The cast is needed
                             // because isalnum is undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// libcurl would offer HTTP/2 over TLS unless told otherwise; the answer alone cannot show it.
TEST(HttpGetJsonTls, OffersOnlyHttp11) {
  const http_test::TestAuthority authority("Fenwara loopback authority");
  const http_test::Identity identity = authority.issue("IP:127.0.0.1");
  // A server of its own, so the recorded offers come from this one call and not from other cases.
  LoopbackServer server(route, &identity);
  ClientOptions options;
  options.root_certificates_pem = authority.certificate_pem();

  const Document answer = get_json(server.url("/value/integer"), options);

  ASSERT_TRUE(answer.ok()) << describe(answer);
  EXPECT_EQ(server.alpn_offers(), std::vector<std::string>{"http/1.1"});
}

// Failures the loopback cannot produce: unresolvable names and a connect that the system times
// out. The timeout rule is checked before the connection rule.
TEST(NetworkError, SortsFailuresBeforeTheHead) {
  using fenwara::http_client::network_error;
  using fenwara::http_client::SendError;
  struct Row {
    SendError error;
    std::string expected;
  };
  // The two failed connects share one curl code and differ only in the system error beside it,
  // which decides between timeout and network error. The last row fits neither rule and gets the
  // general text, built from the address and curl's message.
  const std::vector<Row> rows = {
      {{CURLE_COULDNT_RESOLVE_HOST, 0, "https://nowhere.invalid/", ""}, "NETWORK_ERROR"},
      {{CURLE_COULDNT_RESOLVE_PROXY, 0, "https://example.test/", ""}, "NETWORK_ERROR"},
      {{CURLE_COULDNT_CONNECT, ETIMEDOUT, "https://example.test/", ""}, "NETWORK_TIMEOUT"},
      {{CURLE_COULDNT_CONNECT, ECONNREFUSED, "https://example.test/", ""}, "NETWORK_ERROR"},
      {{CURLE_GOT_NOTHING, 0, "https://example.test/x", "Empty reply from server"},
       "error sending request for url (https://example.test/x): Empty reply from server"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(network_error(row.error), row.expected) << curl_easy_strerror(row.error.code);
  }
}

// The one case that waits for the real limit of 30 seconds, with the shipped options.
TEST(HttpGetJsonRealLimit, SilentServerTimesOutAfterThirtySeconds) {
  LoopbackServer server(route);

  const auto start = std::chrono::steady_clock::now();
  // No options are passed, so the default limit applies.
  const Document answer = get_json(server.url("/silent"));
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_TRUE(!answer.ok()) << describe(answer);
  EXPECT_EQ(answer.error(), "NETWORK_TIMEOUT");
  // The lower bound catches a limit that strikes too early, with half a second of tolerance; the
  // upper one leaves 3 s for a slow machine.
  EXPECT_GE(elapsed, milliseconds(29'500));
  EXPECT_LT(elapsed, seconds(33));
}

}  // namespace
