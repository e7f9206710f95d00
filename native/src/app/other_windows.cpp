#include "app/other_windows.h"

#include <string>

namespace fenwara::app {

Answer other_windows(const nlohmann::json& args, const InstanceLock* lock) {
  if (!args.is_object()) {
    return fail("invalid args for command `" + std::string(kOtherWindowsCommand) +
                "`: not an object");
  }
  nlohmann::json others = nullptr;
  if (lock != nullptr) {
    if (auto present = lock->others_present(); present) others = present.value();
  }
  return Payload{nlohmann::json{{"others", others}}};
}

}  // namespace fenwara::app
