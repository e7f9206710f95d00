#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "http_client/http_client.h"

namespace fenwara::http_client {

// Deepest nesting of arrays and objects in a JSON text; brackets inside strings do not count.
// Meant to run before parsing, so it does not validate.
int json_nesting_depth(std::string_view text);

// Parses a response body, refusing texts nested deeper than kMaxJsonDepth.
Result<nlohmann::json> decode_json_body(std::string_view body);

}  // namespace fenwara::http_client
