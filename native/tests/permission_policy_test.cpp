// The permission decisions and the file and opener scopes, end to end through the router: the
// compiled-in tables, the real file-access and opener facilities, on a temporary home folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
  // The name is matched against the part of a command between `plugin:` and the bar, so a facility
  // named `window` with `set_title` serves `plugin:window|set_title`.
  explicit ReachedFacility(std::string name, std::vector<std::string> operations)
      : name_(std::move(name)), operations_(std::move(operations)) {}
  std::string_view name() const override { return name_; }
  // Returns false without answering when the operation is not in the list, which leaves the answer
  // to the caller. The scope rules are ignored, because these rows test whether a call arrives,
  // not what it may touch.
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>&) override {
    if (std::find(operations_.begin(), operations_.end(), operation) == operations_.end()) {
      return false;
    }
    // The answer repeats the operation, so a row such as `"reached set_title"` proves both that
    // the call arrived and that it arrived under the right name.
    invocation.responder(Payload{json("reached " + std::string(operation))});
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string> operations_;
};

// The paths of one temporary tree. `home` and `outside` are siblings below `root`, which is why
// `{home}/../outside/secret.txt` names a real file. The struct owns nothing: the test that calls
// make_fixture removes `root` itself.
struct Fixture {
  fs::path root;
  fs::path home;
  fs::path outside;
  // Making a device node needs a privilege the tests may run without.
  bool has_device = false;
};

// Makes a file of a given length without writing its content. resize_file needs an existing file,
// so an empty one is created first; the added length reads as zero bytes and takes hardly any disk
// space where the file system supports sparse files.
void make_sparse_file(const fs::path& path, off_t size) {
  std::ofstream(path).close();
  fs::resize_file(path, static_cast<std::uintmax_t>(size));
}

// Builds a fresh tree for each test, so a row that writes a file or swaps a folder cannot change
// what another row finds.
Fixture make_fixture() {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/fenwara-policy-XXXXXX";
  // Resolved to its canonical form, so that the links made below are the only ones that play a
  // part in a case, even where /tmp is itself a link.
  const fs::path root = fs::canonical(mkdtemp(pattern));
  Fixture fixture{root, root / "home", root / "outside"};
  // Also creates `home` itself, as the parent of `projects`.
  fs::create_directories(fixture.home / "projects" / "deep");
  fs::create_directories(fixture.outside);
  std::ofstream(fixture.home / "notes.txt") << "in home";
  std::ofstream(fixture.home / "projects" / "deep" / "chain.json") << "deep in home";
  std::ofstream(fixture.outside / "secret.txt") << "outside";
  std::ofstream(fixture.outside / "picked.json") << "picked outside";
  // Two ways out of home: a link as the last part of a path, and a link to a folder in the middle
  // of one. The second also covers a file that does not exist yet, such as `folder-out/new.txt`,
  // where there is no target file to resolve.
  fs::create_symlink(fixture.outside / "secret.txt", fixture.home / "link-out.txt");
  fs::create_symlink(fixture.outside, fixture.home / "folder-out");
  // Files that are not plain project files, or are too big to be one.
  mkfifo((fixture.home / "pipe.json").c_str(), 0644);
  // A failure here is no test failure: it is kept in has_device, and the row that sets
  // needs_device is then skipped.
  fixture.has_device =
      mknod((fixture.home / "zero.json").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
  // This file and the next pin the limit from both sides: 67108865 bytes must be refused, while
  // exactly 67108864 bytes (64 MiB) must still be read.
  make_sparse_file(fixture.home / "huge.json", kMaxReadBytes + 1);
  make_sparse_file(fixture.home / "cap.json", kMaxReadBytes);
  std::ofstream(fixture.home / "readonly.json") << "kept";
  // Set after the content is written, since an ordinary user could not open the file for writing
  // afterwards.
  fs::permissions(fixture.home / "readonly.json",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // A folder that a test swaps for a link to the outside folder while a call is under way.
  fs::create_directories(fixture.home / "swapped");
  // Has the same name as a file in the outside folder but other content, so after the swap the
  // same path leads to an existing file there, and a read that followed the link would succeed
  // with "outside".
  std::ofstream(fixture.home / "swapped" / "secret.txt") << "in home";
  return fixture;
}

// Every file below a folder with its content, to see what a call changed.
std::map<fs::path, std::string> contents_below(const fs::path& folder) {
  // Keyed by full path, so comparing two of these maps shows added and missing files as well as
  // changed ones.
  std::map<fs::path, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    contents[entry.path()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return contents;
}

// Replaces each occurrence of `{home}` and `{outside}`, so `{home}/notes.txt` becomes something
// like `/tmp/fenwara-policy-ab12cd/home/notes.txt`. The search starts again from the front after
// each replacement, so it ends only because the inserted paths do not contain a token. They go
// into JSON text unescaped, which works because they hold no quotes or backslashes.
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

// One row: a call, the conditions it is made under and what must come of it. A row sets either
// expected_error or expected_ok; the test looks at the error first and otherwise builds a string
// from expected_ok, which must then not be null. Rows use designated initialisers, so their fields
// must follow the order of declaration here.
struct PolicyCase {
  const char* name;
  const char* command;
  const char* args = "{}";            // JSON with {home}/{outside}; unused for a raw body
  const char* path_header = nullptr;  // raw-body writes: the percent-encoded path
  // A third form, "size:<n>", compares just the number of bytes, for a file too large to spell out
  // in a row.
  const char* expected_ok = nullptr;  // JSON of the answer, "bytes:<text>" for bytes
  const char* expected_error = nullptr;
  // This path is added to the file scope as if the user had picked it, before the call is made.
  const char* picked_before = nullptr;
  bool local = true;
  const char* window = "main";
  // The address that must reach the launcher; null means that nothing may be launched, which every
  // row checks.
  const char* launched = nullptr;
  // The text goes on with the part of the path after the NUL byte.
  bool error_is_prefix = false;
  // Between the scope check and opening the file this folder is moved aside and replaced by a
  // symbolic link to the outside folder.
  const char* swap_folder = nullptr;
  // A file and the content it holds after the call.
  const char* then_file = nullptr;
  // Must be set whenever then_file is, since the two are compared without a null check.
  const char* then_holds = nullptr;
  bool needs_device = false;
};

// The error text shows which stage stopped a call. "not allowed by ACL" is a missing grant, "not
// found" means that nobody provides the command, and "forbidden path" or "Not allowed to open url"
// comes from a scope. So `plugin:fs|stat` passes the grants and fails later, while
// `plugin:fs|remove` fails at the grants. In a path header `%2F` and `%20` are decoded, giving
// `{home}/new file.json`; with the bad escape `%ZZ` the whole text stays undecoded, so the
// expected error still shows its `%2F`.
const PolicyCase kCases[] = {
    // Grants: what the tables allow, and exact command names.
    {.name = "title from main",
     .command = "plugin:window|set_title",
     .args = R"({"label":"main","value":"T"})",
     .expected_ok = R"("reached set_title")"},
    {.name = "close is not granted",
     .command = "plugin:window|close",
     .expected_error = "Command plugin:window|close not allowed by ACL"},
    {.name = "dialogs granted",
     .command = "plugin:dialog|open",
     .expected_ok = R"("reached open")"},
    {.name = "remote page",
     .command = "plugin:window|set_title",
     .expected_error = "Command plugin:window|set_title not allowed by ACL",
     .local = false},
    {.name = "another window",
     .command = "plugin:dialog|message",
     .expected_error = "Command plugin:dialog|message not allowed by ACL",
     .window = "second"},
    {.name = "own command without grant",
     .command = "http_get_json",
     .args = R"({"url":"https://example.test/"})",
     .expected_ok = R"("application command")"},
    {.name = "own command from a remote page",
     .command = "http_get_json",
     .args = R"({"url":"x"})",
     .expected_error = "Command http_get_json not allowed by ACL",
     .local = false},
    {.name = "other case",
     .command = "HTTP_GET_JSON",
     .expected_error = "Command HTTP_GET_JSON not found"},
    {.name = "leading blank",
     .command = " http_get_json",
     .expected_error = "Command  http_get_json not found"},
    {.name = "trailing blank",
     .command = "http_get_json ",
     .expected_error = "Command http_get_json  not found"},
    {.name = "missing character",
     .command = "http_get_jso",
     .expected_error = "Command http_get_jso not found"},
    {.name = "facility name in other case",
     .command = "plugin:Window|set_title",
     .expected_error = "Command plugin:Window|set_title not allowed by ACL"},
    {.name = "facility command with a blank",
     .command = "plugin:window|set_title ",
     .expected_error = "Command plugin:window|set_title  not allowed by ACL"},
    {.name = "granted but not provided",
     .command = "plugin:fs|stat",
     .expected_error = "Command plugin:fs|stat not found"},
    {.name = "removing files is not granted",
     .command = "plugin:fs|remove",
     .args = R"({"path":"{home}/notes.txt"})",
     .expected_error = "Command plugin:fs|remove not allowed by ACL"},
    {.name = "renaming files is not granted",
     .command = "plugin:fs|rename",
     .args = R"({"oldPath":"{home}/notes.txt","newPath":"{home}/moved.txt"})",
     .expected_error = "Command plugin:fs|rename not allowed by ACL"},
    // File-access scope.
    {.name = "file in home",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/notes.txt"})",
     .expected_ok = "bytes:in home"},
    {.name = "file deep in home",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/projects/deep/chain.json"})",
     .expected_ok = "bytes:deep in home"},
    {.name = "dot segments inside home",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/projects/./deep/../../notes.txt"})",
     .expected_ok = "bytes:in home"},
    {.name = "file outside home",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{outside}/secret.txt"})",
     .expected_error = "forbidden path: {outside}/secret.txt"},
    {.name = "dot-dot out of home",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/../outside/secret.txt"})",
     .expected_error = "forbidden path: {home}/../outside/secret.txt"},
    {.name = "symlink leading out",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/link-out.txt"})",
     .expected_error = "forbidden path: {home}/link-out.txt"},
    {.name = "new file through a linked folder",
     .command = "plugin:fs|write_text_file",
     .path_header = "{home}%2Ffolder-out%2Fnew.txt",
     .expected_error = "forbidden path: {home}/folder-out/new.txt"},
    {.name = "relative path",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"notes.txt"})",
     .expected_error = "forbidden path: notes.txt"},
    {.name = "NUL byte",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/notes.txt\u0000.png"})",
     .expected_error = "forbidden path: {home}/notes.txt",
     .error_is_prefix = true},
    {.name = "bad percent-escape",
     .command = "plugin:fs|write_text_file",
     .path_header = "{home}%2Fnew%ZZ.txt",
     .expected_error = "forbidden path: {home}%2Fnew%ZZ.txt"},
    {.name = "new file in home",
     .command = "plugin:fs|write_text_file",
     .path_header = "{home}%2Fnew%20file.json",
     .expected_ok = "null",
     .then_file = "{home}/new file.json",
     .then_holds = "{}"},
    {.name = "file replaced in home",
     .command = "plugin:fs|write_file",
     .path_header = "{home}%2Fnotes.txt",
     .expected_ok = "null",
     .then_file = "{home}/notes.txt",
     .then_holds = "{}"},
    {.name = "named pipe",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/pipe.json"})",
     .expected_error =
         "failed to read file at path: {home}/pipe.json with error: not a regular file"},
    {.name = "character device",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/zero.json"})",
     .expected_error =
         "failed to read file at path: {home}/zero.json with error: not a regular file",
     .needs_device = true},
    {.name = "file over the size cap",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/huge.json"})",
     .expected_error =
         "failed to read file at path: {home}/huge.json with error: larger than 64 MiB"},
    {.name = "file at the size cap",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/cap.json"})",
     .expected_ok = "size:67108864"},
    {.name = "read-only file",
     .command = "plugin:fs|write_text_file",
     .path_header = "{home}%2Freadonly.json",
     .expected_error =
         "failed to write file at path: {home}/readonly.json with error: the file is read-only",
     .then_file = "{home}/readonly.json",
     .then_holds = "kept"},
    {.name = "folder swapped for a link before the read",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{home}/swapped/secret.txt"})",
     .expected_error = "forbidden path: {home}/swapped/secret.txt",
     .swap_folder = "{home}/swapped"},
    {.name = "folder swapped for a link before the write",
     .command = "plugin:fs|write_text_file",
     .path_header = "{home}%2Fswapped%2Fsecret.txt",
     .expected_error = "forbidden path: {home}/swapped/secret.txt",
     .swap_folder = "{home}/swapped"},
    {.name = "picked path before the pick",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{outside}/picked.json"})",
     .expected_error = "forbidden path: {outside}/picked.json"},
    {.name = "picked path after the pick",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{outside}/picked.json"})",
     .expected_ok = "bytes:picked outside",
     .picked_before = "{outside}/picked.json"},
    {.name = "write at a picked path",
     .command = "plugin:fs|write_text_file",
     .path_header = "{outside}%2Fpicked.json",
     .expected_ok = "null",
     .picked_before = "{outside}/picked.json",
     .then_file = "{outside}/picked.json",
     .then_holds = "{}"},
    {.name = "picked path lets nothing else in",
     .command = "plugin:fs|read_text_file",
     .args = R"({"path":"{outside}/secret.txt"})",
     .expected_error = "forbidden path: {outside}/secret.txt",
     .picked_before = "{outside}/picked.json"},
    // Opener scope.
    {.name = "secure web address",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"https://example.test/a?b=1"})",
     .expected_ok = "null",
     .launched = "https://example.test/a?b=1"},
    {.name = "plain web address",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"http://example.test/"})",
     .expected_ok = "null",
     .launched = "http://example.test/"},
    {.name = "mail address",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"mailto:team@example.test"})",
     .expected_ok = "null",
     .launched = "mailto:team@example.test"},
    {.name = "telephone",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"tel:+4912345"})",
     .expected_ok = "null",
     .launched = "tel:+4912345"},
    {.name = "file transfer address",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"ftp://example.test/f"})",
     .expected_error = "Not allowed to open url ftp://example.test/f"},
    {.name = "local file address",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"file:///etc/passwd"})",
     .expected_error = "Not allowed to open url file:///etc/passwd"},
    {.name = "chosen program",
     .command = "plugin:opener|open_url",
     .args = R"({"url":"https://example.test/","with":"sh"})",
     .expected_error = "opening with a chosen program is not supported"},
    {.name = "any path opens",
     .command = "plugin:opener|open_path",
     .args = R"({"path":"{outside}/secret.txt"})",
     .expected_ok = "null",
     .launched = "file://{outside}/secret.txt"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PolicyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class PermissionPolicy : public testing::TestWithParam<PolicyCase> {};

// Runs one row: builds the tree, the scope, the facilities and the router, sends a single call
// through route(), then checks the answer, the launched addresses, the file on disk and the
// outside folder.
TEST_P(PermissionPolicy, DecidesAndScopes) {
  const PolicyCase& c = GetParam();
  const Fixture fixture = make_fixture();
  // GTEST_SKIP returns from the test, so the tree has to be removed before it.
  if (c.needs_device && !fixture.has_device) {
    fs::remove_all(fixture.root);
    GTEST_SKIP() << "cannot make a device node here";
  }
  const PermissionAuthority authority(generated::permission_tables());
  // Shared by the file-access and opener facilities, so a path picked here counts for the calls
  // they handle.
  auto scope = std::make_shared<FileScope>(fixture.home.string());
  if (c.picked_before != nullptr) scope->add_picked(expand(c.picked_before, fixture));
  // Taken before the call, as the base for the comparison at the end.
  const auto outside_before = contents_below(fixture.outside);

  std::vector<std::string> launched;
  // The callback is the moment between the scope check and the opening of the file. Swapping the
  // folder there makes a path that passed the check lead somewhere else, so the rows with
  // swap_folder fail if the facility relies on the first check alone.
  FsFacility fs_facility(scope, {}, [&](const std::string&) {
    if (c.swap_folder == nullptr) return;
    const fs::path folder = expand(c.swap_folder, fixture);
    // The folder is moved and not deleted, which frees its name for the link: `swapped` becomes
    // `swapped-aside`, and `swapped/secret.txt` then leads to the outside file. This works once
    // per tree.
    fs::rename(folder, folder.string() + "-aside");
    fs::create_directory_symlink(fixture.outside, folder);
  });
  // Records the address instead of starting a desktop program, and reports success at once with an
  // empty result, for which the rows expect `null`.
  OpenerFacility opener(scope, [&](const std::string& uri, auto done) {
    launched.push_back(uri);
    done({});
  });
  ReachedFacility window("window", {"set_title"});
  ReachedFacility dialog("dialog", {"open", "save", "message"});
  // The facilities are passed by address and declared before the router, so they outlive it.
  const CommandRouter router(authority, {&window, &dialog, &fs_facility, &opener},
                             [](Invocation& invocation) {
                               // Stands for the application's own commands. Returning false means
                               // the command is unknown; the comparison is exact, which fits the
                               // rows with other case or an added blank that expect "not found".
                               if (invocation.command != "http_get_json") return false;
                               invocation.responder(Payload{json("application command")});
                               return true;
                             });

  Invocation invocation;
  invocation.command = c.command;
  // A write carries its content as raw bytes, so its path travels in a header instead of the JSON
  // arguments. The body `{}` is what then_holds expects to find in the written file.
  if (c.path_header != nullptr) {
    invocation.has_body = true;
    invocation.body = {'{', '}'};
    invocation.headers = {{"path", expand(c.path_header, fixture)}, {"options", "{}"}};
  } else {
    invocation.args = json::parse(expand(c.args, fixture));
  }
  invocation.origin = CallOrigin{c.window, c.window, c.local};
  // Empty until the responder runs, which tells a call that was never answered from one answered
  // with an error.
  std::optional<Answer> answer;
  invocation.responder = Responder([&](Answer a) { answer = std::move(a); });
  // No event loop runs here, so each facility must answer before route() returns.
  router.route(std::move(invocation));

  ASSERT_TRUE(answer.has_value()) << "no answer";
  if (c.expected_error != nullptr) {
    ASSERT_FALSE(answer->ok());
    const std::string expected = expand(c.expected_error, fixture);
    // The expected text comes from a C string and so ends before the NUL byte, while the real
    // message goes on. Only the first expected.size() characters are compared then; a shorter
    // message still fails.
    EXPECT_EQ(c.error_is_prefix ? answer->error().substr(0, expected.size()) : answer->error(),
              expected);
  } else {
    ASSERT_TRUE(answer->ok()) << answer->error();
    const std::string expected = expand(c.expected_ok, fixture);
    // rfind with position 0 tests for a prefix. `bytes:in home` loses its six leading characters
    // and leaves `in home` to compare. If the answer holds the other kind of value, std::get
    // throws and the test fails.
    if (expected.rfind("bytes:", 0) == 0) {
      const Bytes& bytes = std::get<Bytes>(answer->value());
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected.substr(6));
    } else if (expected.rfind("size:", 0) == 0) {
      EXPECT_EQ(std::get<Bytes>(answer->value()).size(), std::stoul(expected.substr(5)));
    } else {
      // Both sides are compared as JSON values, so spacing and key order in a row do not matter.
      EXPECT_EQ(std::get<json>(answer->value()), json::parse(expected));
    }
  }
  // Comparing the whole list also catches a refused address that was launched anyway, or one
  // launched twice.
  EXPECT_EQ(launched,
            c.launched ? std::vector{expand(c.launched, fixture)} : std::vector<std::string>{});
  if (c.then_file != nullptr) {
    std::ifstream in(expand(c.then_file, fixture), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              c.then_holds);
  }
  // Nothing outside home changes, but for the picked file a row writes.
  auto outside_after = contents_below(fixture.outside);
  auto outside_expected = outside_before;
  // Taken out of both maps, because its content was checked above. For a file in home the erase
  // finds no such key and does nothing, so the comparison stays complete for those rows.
  if (c.then_file != nullptr) {
    outside_after.erase(expand(c.then_file, fixture));
    outside_expected.erase(expand(c.then_file, fixture));
  }
  EXPECT_EQ(outside_after, outside_expected);
  // remove_all deletes symbolic links themselves and does not follow them, so the links between
  // the two folders do no harm here.
  fs::remove_all(fixture.root);
}

// Test names may hold only letters, digits and underscores, so "dot-dot out of home" becomes
// `dot_dot_out_of_home`. Two rows whose names differ only in punctuation would collide, and
// GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(Table, PermissionPolicy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PolicyCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can have.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(AppOrigin, OnlyTheEmbeddedFilesCountAsTheApplicationsOwnPage) {
  // Scheme and host decide; path, query and fragment may vary.
  for (const char* own : {"fenwara://localhost/index.html", "fenwara://localhost/",
                          "fenwara://localhost/help/images/a%20b.svg?x=1#top"}) {
    EXPECT_TRUE(is_app_origin(own)) << own;
    EXPECT_TRUE(navigation_allowed(own)) << own;
  }
  // Near misses, most of them one step from the real origin: another scheme, a host that merely
  // begins with `localhost`, a user name, a port, the origin nested in a blob address, and the
  // empty string.
  for (const char* other :
       {"https://localhost/index.html", "fenwara://localhost.example.test/", "fenwara://evil/",
        "fenwara://user@localhost/", "fenwara://localhost:8080/", "file:///index.html",
        "data:text/html,<p>x</p>", "blob:fenwara://localhost/1234", "about:config", ""}) {
    EXPECT_FALSE(is_app_origin(other)) << other;
    EXPECT_FALSE(navigation_allowed(other)) << other;
  }
  // The one address here on which the two functions differ: the view may go to it, but it does not
  // count as the application's own page. This is why one check cannot replace the other.
  EXPECT_TRUE(navigation_allowed("about:blank"));
  EXPECT_FALSE(is_app_origin("about:blank"));
}

// Pins the compiled-in tables to exact numbers, so that a change to the grants fails here until
// the counts are changed on purpose.
TEST(PermissionTables, ResolveToTheGrantsTheInterfaceRestsOn) {
  const PermissionTables tables = generated::permission_tables();
  std::size_t grants = 0;
  // One command can hold several grants, so the sum exceeds the number of commands: 133 grants
  // over 123 commands, three of them for `plugin:fs|read_text_file`.
  for (const auto& [key, list] : tables.allowed_commands) grants += list.size();
  // Nothing in the interface removes or renames a file, so those two are not granted.
  EXPECT_EQ(tables.allowed_commands.size(), 123u);
  EXPECT_EQ(grants, 133u);
  EXPECT_FALSE(tables.allowed_commands.contains("plugin:fs|remove"));
  EXPECT_FALSE(tables.allowed_commands.contains("plugin:fs|rename"));
  // With no denials in the tables, the refusals in the rows above come from missing grants.
  EXPECT_TRUE(tables.denied_commands.empty());
  EXPECT_EQ(tables.allowed_commands.at("plugin:fs|read_text_file").size(), 3u);
  EXPECT_EQ(tables.allowed_commands.at("plugin:opener|open_path").at(0).scope_id, 1u);
  ASSERT_EQ(tables.global_scopes.at("fs").allow.size(), 4u);
  // The pattern is looked up by position, so reordering the list fails this test too.
  EXPECT_EQ(tables.global_scopes.at("fs").allow.at(1).pattern, "$HOME/**");
}

}  // namespace
}  // namespace fenwara
