/*
 * Parses a version text strictly: the labels are cut off the end first, then the rest must be
 * exactly three numbers. The first bad part ends the parse with a failure.
 */
#include "core/application_context.h"

#include <charconv>

namespace fenwara {
namespace {

Result<std::uint64_t> parse_number(std::string_view part) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops at the first non-digit without an error, so "1x" is caught by the end check;
  // "0" passes but "01" does not.
  if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
      (part.size() > 1 && part.front() == '0')) {
    return fail("bad version number part \"" + std::string(part) + "\"");
  }
  return value;
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part goes first because it may hold a dash: "1.2.3+a-b" has no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = text.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) return fail("not a semantic version");
    auto number = parse_number(text.substr(0, dot));
    if (!number) return number.failure();
    *parts[i] = number.value();
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return version;
}

}  // namespace fenwara
