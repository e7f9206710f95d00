/*
 * Compares a table of embedded files with the same files on disk under FIXTURE_SITE_DIR: which key
 * a requested path resolves to, its content type, its bytes, and the hashes listed for scripts.
 * The parameterised cases go through resolve, which tries more than the literal path, while the
 * later tests use get and find with exact keys. A second table without an index page covers the
 * case where resolve has nothing to fall back on. Each test builds its own EmbeddedFiles, so no
 * order between them matters.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/embedded_files.h"

namespace fenwara::generated {
// Must hold the same files as FIXTURE_SITE_DIR, since the tests read their expected content from
// there.
const EmbeddedTable& fixture_site();
const EmbeddedTable& fixture_no_index();
}  // namespace fenwara::generated

namespace fenwara {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are for comparison. A file that cannot be opened reads as an
// empty string, not as an error.
std::string read_fixture(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string as_text(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct ResolveCase {
  const char* requested;
  // The table's own key, with a leading slash, which may differ from the request: "/guide" is
  // found as "/guide.html".
  const char* key;
  const char* content_type;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the request; without it
// the struct would be printed as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* out) { *out << '"' << c.requested << '"'; }

class ResolvePath : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePath, FindsTheFileAndTypesIt) {
  const EmbeddedFiles files(generated::fixture_site());
  const ResolveCase& c = GetParam();
  auto resolved = files.resolve(c.requested);
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_EQ(resolved.value().key, c.key);
  EXPECT_EQ(resolved.value().content_type, c.content_type);
  // The leading slash is cut off because joining an absolute path would discard FIXTURE_SITE_DIR.
  EXPECT_EQ(as_text(resolved.value().bytes),
            read_fixture(fs::path(FIXTURE_SITE_DIR) / std::string(c.key).substr(1)));
}

// A path with no file of its own, or with a broken escape such as "%ZZ", gets the index page and
// not an error. Valid escapes are decoded first, so "a%20b.svg" finds "a b.svg".
INSTANTIATE_TEST_SUITE_P(
    Resolver, ResolvePath,
    testing::Values(ResolveCase{"/", "/index.html", "text/html"},
                    ResolveCase{"", "/index.html", "text/html"},
                    ResolveCase{"/index", "/index.html", "text/html"},
                    ResolveCase{"/guide", "/guide.html", "text/html"},
                    ResolveCase{"/about", "/about/index.html", "text/html"},
                    ResolveCase{"/about/", "/about/index.html", "text/html"},
                    ResolveCase{"/help/images/linear-stack.en.svg/",
                                "/help/images/linear-stack.en.svg", "image/svg+xml"},
                    ResolveCase{"/help/images/linear%2Dstack.en.svg",
                                "/help/images/linear-stack.en.svg", "image/svg+xml"},
                    ResolveCase{"/help/images/a%20b.svg", "/help/images/a b.svg", "image/svg+xml"},
                    ResolveCase{"/assets/app-1234.js", "/assets/app-1234.js", "text/javascript"},
                    ResolveCase{"/assets/missing-9999.js", "/index.html", "text/html"},
                    ResolveCase{"/assets/%ZZbroken.js", "/index.html", "text/html"},
                    ResolveCase{"/assets/style.css", "/assets/style.css", "text/css"},
                    ResolveCase{"/fonts/font.ttf", "/fonts/font.ttf", "application/font-sfnt"},
                    ResolveCase{"/assets/face.woff2", "/assets/face.woff2",
                                "application/font-woff"},
                    // The signature wins over an unknown extension, but never over ".svg".
                    ResolveCase{"/assets/face.bin", "/assets/face.bin", "application/font-woff"},
                    ResolveCase{"/assets/odd.svg", "/assets/odd.svg", "image/svg+xml"}));

// Walks the disk and looks each file up in the table, then compares the counts, so a file missing
// from the table and an extra entry both fail.
TEST(EmbeddedTable, EveryFileRoundTripsAndEveryScriptHasOneMatchingHash) {
  const EmbeddedFiles files(generated::fixture_site());
  std::size_t file_count = 0;
  std::vector<std::string> expected_hashes;
  for (const auto& item : fs::recursive_directory_iterator(FIXTURE_SITE_DIR)) {
    if (!item.is_regular_file()) continue;
    ++file_count;
    const std::string key = "/" + fs::relative(item.path(), FIXTURE_SITE_DIR).generic_string();
    const std::string content = read_fixture(item.path());
    auto stored = files.get(key);
    ASSERT_TRUE(stored.ok()) << key;
    EXPECT_EQ(as_text(stored.value()), content) << key;
    if (item.path().extension() == ".js") {
      g_autofree char* hex = g_compute_checksum_for_data(
          G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(content.data()), content.size());
      // The hash is the base64 of the 32 raw digest bytes, not of the 64 hex digits, so each pair
      // of digits is turned back into a byte: "0a" becomes 10.
      guchar digest[32];
      for (int i = 0; i < 32; ++i) digest[i] = std::stoi(std::string(hex + 2 * i, 2), nullptr, 16);
      g_autofree char* base64 = g_base64_encode(digest, sizeof digest);
      expected_hashes.push_back("'sha256-" + std::string(base64) + "'");
    }
  }
  EXPECT_EQ(files.entries().size(), file_count);
  std::vector<std::string> hashes(files.script_hashes().begin(), files.script_hashes().end());
  // The directory walk has no fixed order, so both lists are sorted. Duplicates stay in, so a
  // repeated or missing hash still fails.
  std::sort(hashes.begin(), hashes.end());
  std::sort(expected_hashes.begin(), expected_hashes.end());
  EXPECT_EQ(hashes, expected_hashes);
}

TEST(EmbeddedTable, LookupIsExactAndATableWithoutThePageReportsTheMissingPath) {
  const EmbeddedFiles files(generated::fixture_site());
  EXPECT_EQ(files.find("/index.html")->key, "/index.html");
  // A missing slash, other case, a trailing space and a shortened extension each have to miss.
  for (const char* near_miss : {"index.html", "/INDEX.HTML", "/index.html ", "/index.htm"}) {
    EXPECT_EQ(files.find(near_miss), nullptr) << near_miss;
  }
  const EmbeddedFiles without_page(generated::fixture_no_index());
  // The error names the request without its outer slashes.
  auto resolved = without_page.resolve("/nowhere/");
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error(), "asset not found: nowhere");
}

}  // namespace
}  // namespace fenwara
