// The permission decisions and the file and opener scopes, end to end through the router: the
// compiled-in tables, the real file-access and opener facilities, on a temporary home folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/app_origin.h"
#include "core/application_context.h"
#include "core/command_router.h"
#include "core/fs_facility.h"
#include "core/opener_facility.h"

namespace fenwara {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Stands in for the GTK facilities: proves that a call got through to its facility.
class ReachedFacility final : public Facility {
 public:
  explicit ReachedFacility(std::string name, std::vector<std::string> operations)
      : name_(std::move(name)), operations_(std::move(operations)) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>&) override {
    if (std::find(operations_.begin(), operations_.end(), operation) == operations_.end()) {
      return false;
    }
    invocation.responder(Payload{json("reached " + std::string(operation))});
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string> operations_;
};

struct Fixture {
  fs::path root;
  fs::path home;
  fs::path outside;
};

Fixture make_fixture() {
  char pattern[] = "/tmp/fenwara-policy-XXXXXX";
  const fs::path root = fs::canonical(mkdtemp(pattern));
  Fixture fixture{root, root / "home", root / "outside"};
  fs::create_directories(fixture.home / "projects" / "deep");
  fs::create_directories(fixture.outside);
  std::ofstream(fixture.home / "notes.txt") << "in home";
  std::ofstream(fixture.home / "projects" / "deep" / "chain.json") << "deep in home";
  std::ofstream(fixture.outside / "secret.txt") << "outside";
  std::ofstream(fixture.outside / "picked.json") << "picked outside";
  fs::create_symlink(fixture.outside / "secret.txt", fixture.home / "link-out.txt");
  fs::create_symlink(fixture.outside, fixture.home / "folder-out");
  return fixture;
}

std::string expand(std::string text, const Fixture& fixture) {
  for (const auto& [token, value] :
       {std::pair{std::string("{home}"), fixture.home.string()},
        std::pair{std::string("{outside}"), fixture.outside.string()}}) {
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token)) {
      text.replace(at, token.size(), value);
    }
  }
  return text;
}

struct PolicyCase {
  const char* name;
  const char* command;
  const char* args;                   // JSON with {home}/{outside}; empty for a raw body
  const char* path_header = nullptr;  // raw-body writes: the percent-encoded path
  const char* expected_ok = nullptr;  // JSON of the answer, "bytes:<text>" for bytes
  const char* expected_error = nullptr;
  const char* picked_before = nullptr;
  bool local = true;
  const char* window = "main";
  const char* launched = nullptr;
  // The text goes on with the part of the path after the NUL byte.
  bool error_is_prefix = false;
};

const PolicyCase kCases[] = {
    // Grants: what the tables allow, and exact command names.
    {"title from main", "plugin:window|set_title", R"({"label":"main","value":"T"})", nullptr,
     R"("reached set_title")"},
    {"close is not granted", "plugin:window|close", "{}", nullptr, nullptr,
     "Command plugin:window|close not allowed by ACL"},
    {"dialogs granted", "plugin:dialog|open", "{}", nullptr, R"("reached open")"},
    {"remote page", "plugin:window|set_title", "{}", nullptr, nullptr,
     "Command plugin:window|set_title not allowed by ACL", nullptr, false},
    {"another window", "plugin:dialog|message", "{}", nullptr, nullptr,
     "Command plugin:dialog|message not allowed by ACL", nullptr, true, "second"},
    {"own command without grant", "http_get_json", R"({"url":"https://example.test/"})", nullptr,
     R"("application command")"},
    {"own command from a remote page", "http_get_json", R"({"url":"x"})", nullptr, nullptr,
     "Command http_get_json not allowed by ACL", nullptr, false},
    {"other case", "HTTP_GET_JSON", "{}", nullptr, nullptr, "Command HTTP_GET_JSON not found"},
    {"leading blank", " http_get_json", "{}", nullptr, nullptr, "Command  http_get_json not found"},
    {"trailing blank", "http_get_json ", "{}", nullptr, nullptr,
     "Command http_get_json  not found"},
    {"missing character", "http_get_jso", "{}", nullptr, nullptr, "Command http_get_jso not found"},
    {"facility name in other case", "plugin:Window|set_title", "{}", nullptr, nullptr,
     "Command plugin:Window|set_title not allowed by ACL"},
    {"facility command with a blank", "plugin:window|set_title ", "{}", nullptr, nullptr,
     "Command plugin:window|set_title  not allowed by ACL"},
    {"granted but not provided", "plugin:fs|stat", "{}", nullptr, nullptr,
     "Command plugin:fs|stat not found"},
    // File-access scope.
    {"file in home", "plugin:fs|read_text_file", R"({"path":"{home}/notes.txt"})", nullptr,
     "bytes:in home"},
    {"file deep in home", "plugin:fs|read_text_file",
     R"({"path":"{home}/projects/deep/chain.json"})", nullptr, "bytes:deep in home"},
    {"dot segments inside home", "plugin:fs|read_text_file",
     R"({"path":"{home}/projects/./deep/../../notes.txt"})", nullptr, "bytes:in home"},
    {"file outside home", "plugin:fs|read_text_file", R"({"path":"{outside}/secret.txt"})", nullptr,
     nullptr, "forbidden path: {outside}/secret.txt"},
    {"dot-dot out of home", "plugin:fs|read_text_file",
     R"({"path":"{home}/../outside/secret.txt"})", nullptr, nullptr,
     "forbidden path: {home}/../outside/secret.txt"},
    {"symlink leading out", "plugin:fs|read_text_file", R"({"path":"{home}/link-out.txt"})",
     nullptr, nullptr, "forbidden path: {home}/link-out.txt"},
    {"new file through a linked folder", "plugin:fs|write_text_file", "",
     "{home}%2Ffolder-out%2Fnew.txt", nullptr, "forbidden path: {home}/folder-out/new.txt"},
    {"relative path", "plugin:fs|read_text_file", R"({"path":"notes.txt"})", nullptr, nullptr,
     "forbidden path: notes.txt"},
    {"NUL byte", "plugin:fs|read_text_file", R"({"path":"{home}/notes.txt\u0000.png"})", nullptr,
     nullptr, "forbidden path: {home}/notes.txt", nullptr, true, "main", nullptr, true},
    {"bad percent-escape", "plugin:fs|write_text_file", "", "{home}%2Fnew%ZZ.txt", nullptr,
     "forbidden path: {home}%2Fnew%ZZ.txt"},
    {"new file in home", "plugin:fs|write_text_file", "", "{home}%2Fnew%20file.json", "null"},
    {"picked path before the pick", "plugin:fs|read_text_file",
     R"({"path":"{outside}/picked.json"})", nullptr, nullptr,
     "forbidden path: {outside}/picked.json"},
    {"picked path after the pick", "plugin:fs|read_text_file",
     R"({"path":"{outside}/picked.json"})", nullptr, "bytes:picked outside", nullptr,
     "{outside}/picked.json"},
    {"picked path lets nothing else in", "plugin:fs|read_text_file",
     R"({"path":"{outside}/secret.txt"})", nullptr, nullptr, "forbidden path: {outside}/secret.txt",
     "{outside}/picked.json"},
    // Opener scope.
    {"secure web address", "plugin:opener|open_url", R"({"url":"https://example.test/a?b=1"})",
     nullptr, "null", nullptr, nullptr, true, "main", "https://example.test/a?b=1"},
    {"plain web address", "plugin:opener|open_url", R"({"url":"http://example.test/"})", nullptr,
     "null", nullptr, nullptr, true, "main", "http://example.test/"},
    {"mail address", "plugin:opener|open_url", R"({"url":"mailto:team@example.test"})", nullptr,
     "null", nullptr, nullptr, true, "main", "mailto:team@example.test"},
    {"telephone", "plugin:opener|open_url", R"({"url":"tel:+4912345"})", nullptr, "null", nullptr,
     nullptr, true, "main", "tel:+4912345"},
    {"file transfer address", "plugin:opener|open_url", R"({"url":"ftp://example.test/f"})",
     nullptr, nullptr, "Not allowed to open url ftp://example.test/f"},
    {"local file address", "plugin:opener|open_url", R"({"url":"file:///etc/passwd"})", nullptr,
     nullptr, "Not allowed to open url file:///etc/passwd"},
    {"chosen program", "plugin:opener|open_url", R"({"url":"https://example.test/","with":"sh"})",
     nullptr, nullptr, "opening with a chosen program is not supported"},
    {"any path opens", "plugin:opener|open_path", R"({"path":"{outside}/secret.txt"})", nullptr,
     "null", nullptr, nullptr, true, "main", "file://{outside}/secret.txt"},
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class PermissionPolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(PermissionPolicy, DecidesAndScopes) {
  const PolicyCase& c = GetParam();
  const Fixture fixture = make_fixture();
  const PermissionAuthority authority(generated::permission_tables());
  auto scope = std::make_shared<FileScope>(fixture.home.string());
  if (c.picked_before != nullptr) scope->add_picked(expand(c.picked_before, fixture));

  std::vector<std::string> launched;
  FsFacility fs_facility(scope);
  OpenerFacility opener(scope, [&](const std::string& uri, auto done) {
    launched.push_back(uri);
    done({});
  });
  ReachedFacility window("window", {"set_title"});
  ReachedFacility dialog("dialog", {"open", "save", "message"});
  const CommandRouter router(authority, {&window, &dialog, &fs_facility, &opener},
                             [](Invocation& invocation) {
                               if (invocation.command != "http_get_json") return false;
                               invocation.responder(Payload{json("application command")});
                               return true;
                             });

  Invocation invocation;
  invocation.command = c.command;
  if (c.path_header != nullptr) {
    invocation.has_body = true;
    invocation.body = {'{', '}'};
    invocation.headers = {{"path", expand(c.path_header, fixture)}, {"options", "{}"}};
  } else {
    invocation.args = json::parse(expand(c.args, fixture));
  }
  invocation.origin = CallOrigin{c.window, c.window, c.local};
  std::optional<Answer> answer;
  invocation.responder = Responder([&](Answer a) { answer = std::move(a); });
  router.route(std::move(invocation));

  ASSERT_TRUE(answer.has_value()) << "no answer";
  if (c.expected_error != nullptr) {
    ASSERT_FALSE(answer->ok());
    const std::string expected = expand(c.expected_error, fixture);
    EXPECT_EQ(c.error_is_prefix ? answer->error().substr(0, expected.size()) : answer->error(),
              expected);
  } else {
    ASSERT_TRUE(answer->ok()) << answer->error();
    const std::string expected = expand(c.expected_ok, fixture);
    if (expected.rfind("bytes:", 0) == 0) {
      const Bytes& bytes = std::get<Bytes>(answer->value());
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected.substr(6));
    } else {
      EXPECT_EQ(std::get<json>(answer->value()), json::parse(expected));
    }
  }
  EXPECT_EQ(launched,
            c.launched ? std::vector{expand(c.launched, fixture)} : std::vector<std::string>{});
  fs::remove_all(fixture.root);
}

INSTANTIATE_TEST_SUITE_P(Table, PermissionPolicy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PolicyCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(AppOrigin, OnlyTheEmbeddedFilesCountAsTheApplicationsOwnPage) {
  for (const char* own : {"fenwara://localhost/index.html", "fenwara://localhost/",
                          "fenwara://localhost/help/images/a%20b.svg?x=1#top"}) {
    EXPECT_TRUE(is_app_origin(own)) << own;
    EXPECT_TRUE(navigation_allowed(own)) << own;
  }
  for (const char* other :
       {"https://localhost/index.html", "fenwara://localhost.example.test/", "fenwara://evil/",
        "fenwara://user@localhost/", "fenwara://localhost:8080/", "file:///index.html",
        "data:text/html,<p>x</p>", "blob:fenwara://localhost/1234", "about:config", ""}) {
    EXPECT_FALSE(is_app_origin(other)) << other;
    EXPECT_FALSE(navigation_allowed(other)) << other;
  }
  EXPECT_TRUE(navigation_allowed("about:blank"));
  EXPECT_FALSE(is_app_origin("about:blank"));
}

TEST(PermissionTables, ResolveToTheGrantsTheInterfaceRestsOn) {
  const PermissionTables tables = generated::permission_tables();
  std::size_t grants = 0;
  for (const auto& [key, list] : tables.allowed_commands) grants += list.size();
  EXPECT_EQ(tables.allowed_commands.size(), 125u);
  EXPECT_EQ(grants, 135u);
  EXPECT_TRUE(tables.denied_commands.empty());
  EXPECT_EQ(tables.allowed_commands.at("plugin:fs|read_text_file").size(), 3u);
  EXPECT_EQ(tables.allowed_commands.at("plugin:opener|open_path").at(0).scope_id, 1u);
  ASSERT_EQ(tables.global_scopes.at("fs").allow.size(), 4u);
  EXPECT_EQ(tables.global_scopes.at("fs").allow.at(1).pattern, "$HOME/**");
}

}  // namespace
}  // namespace fenwara
