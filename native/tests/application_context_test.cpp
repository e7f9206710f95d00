/*
 * Checks that the application context carries the interface package's version, both whole and
 * split into numbers, and that the version parser takes and refuses the right texts. The expected
 * version is read from the package file at run time, so a version change needs no edit here.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/run_inner.h"

namespace fenwara::generated {
const EmbeddedTable& fixture_site();
}  // namespace fenwara::generated

namespace fenwara {
namespace {

TEST(ApplicationContext, TakesItsVersionFromTheInterfacePackage) {
  std::ifstream package(PACKAGE_JSON);
  const std::string version = nlohmann::json::parse(package).at("version");
  const ApplicationContext context = app::run_inner(EmbeddedFiles(generated::fixture_site()));
  EXPECT_EQ(context.configuration.version, version);
  const auto expected = parse_semantic_version(version);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(context.package_record.version.major, expected.value().major);
  EXPECT_EQ(context.package_record.version.minor, expected.value().minor);
  EXPECT_EQ(context.package_record.version.patch, expected.value().patch);
  EXPECT_EQ(context.package_record.name, context.configuration.product_name);
}

TEST(SemanticVersion, ParsesThreeNumbersWithOptionalParts) {
  const auto full = parse_semantic_version("1.20.3-beta.1+build.7");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value().major, 1u);
  EXPECT_EQ(full.value().minor, 20u);
  EXPECT_EQ(full.value().patch, 3u);
  EXPECT_EQ(full.value().pre_release, "beta.1");
  EXPECT_EQ(full.value().build, "build.7");
  // Too few or too many numbers, an empty or non-numeric one, a prefix or a sign must each fail;
  // 01.2.3 fails for its leading zero alone.
  for (const char* bad :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1..3", "v1.2.3", "-1.2.3"}) {
    EXPECT_FALSE(parse_semantic_version(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace fenwara
