#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/permissions.h"

namespace fenwara {

// The application's own commands; true when the handler took the invocation over.
using CommandHandler = std::function<bool(Invocation&)>;

// Sends every call of the page where it belongs: facility commands through the permission
// policy to their facility, everything else to the application's command handler.
class CommandRouter {
 public:
  CommandRouter(const PermissionAuthority& authority, std::vector<Facility*> facilities,
                CommandHandler application_commands);

  void route(Invocation invocation) const;

 private:
  const PermissionAuthority& authority_;
  std::vector<Facility*> facilities_;
  CommandHandler application_commands_;
};

std::string not_found_text(std::string_view command);
std::string not_allowed_text(std::string_view command);

}  // namespace fenwara
