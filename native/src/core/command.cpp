/*
 * Reads command arguments and words the failure when one is missing or has the wrong type.
 */
#include "core/command.h"

namespace fenwara {

Failure invalid_argument(std::string_view command, std::string_view key, std::string_view reason) {
  return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
              "`: " + std::string(reason));
}

Result<std::string> text_argument(const nlohmann::json& args, std::string_view command,
                                  std::string_view key) {
  // find() on a non-object just gives end(), so without this check an array would be reported as a
  // missing key.
  if (!args.is_object()) return invalid_argument(command, key, "arguments must be an object");
  const auto found = args.find(key);
  if (found == args.end()) {
    return invalid_argument(
        command, key,
        "command " + std::string(command) + " missing required key " + std::string(key));
  }
  // A key that is present but null fails here, not as missing.
  if (!found->is_string()) {
    return invalid_argument(
        command, key, "invalid type: " + std::string(found->type_name()) + ", expected a string");
  }
  return found->get<std::string>();
}

}  // namespace fenwara
