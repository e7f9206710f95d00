/*
 * Turns a response body into a JSON value in two steps: a flat, non-recursive scan measures how
 * deep the brackets nest, and the real parse runs only if that depth is acceptable. Both refusals
 * come back as error text instead of exceptions.
 */
#include "http_client/json_body.h"

#include <algorithm>
#include <string>

namespace fenwara::http_client {

int json_nesting_depth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    // A backslash shields exactly one character, so an escaped quote does not end the string and a
    // bracket after it stays uncounted.
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        deepest = std::max(deepest, ++depth);
        break;
      case ']':
      case '}':
        // Stray closers must not take the depth below zero: ]][[ would then measure 0 instead of
        // 2.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

Result<nlohmann::json> decode_json_body(std::string_view body) {
  // The value is later walked recursively (copied, serialised for the page), so depth is
  // bounded before anything is built.
  if (json_nesting_depth(body) > kMaxJsonDepth) {
    return fail("error decoding response body: JSON nested deeper than " +
                std::to_string(kMaxJsonDepth) + " levels");
  }
  nlohmann::json value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    return fail("error decoding response body: not a JSON document");
  }
  return value;
}

}  // namespace fenwara::http_client
