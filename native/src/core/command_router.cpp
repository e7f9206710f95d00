/*
 * Decides who answers a call. A call from a foreign origin is rejected first; a facility command
 * must then pass the permission authority before its facility sees it, and other names go to the
 * application's handler. A call nobody takes is rejected as not found.
 */
#include "core/command_router.h"

namespace fenwara {
namespace {

constexpr std::string_view kFacilityPrefix = "plugin:";

}  // namespace

std::string not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

CommandRouter::CommandRouter(const PermissionAuthority& authority,
                             std::vector<Facility*> facilities, CommandHandler application_commands)
    : authority_(authority),
      facilities_(std::move(facilities)),
      application_commands_(std::move(application_commands)) {}

void CommandRouter::route(Invocation invocation) const {
  // A copy, because the views below point into it and the handlers get the invocation by mutable
  // reference.
  const std::string command = invocation.command;
  // Only the application's own page may reach the host at all, its own command included.
  if (!invocation.origin.local) return invocation.responder(fail(not_allowed_text(command)));

  const std::string_view name = command;
  const auto bar = name.find('|');
  // "plugin:window|close" splits into area "window" and operation "close"; without the bar the
  // name counts as an application command.
  if (name.substr(0, kFacilityPrefix.size()) == kFacilityPrefix && bar != std::string_view::npos) {
    const PermissionDecision decision = authority_.decide(name, invocation.origin);
    if (!decision.allowed) return invocation.responder(fail(not_allowed_text(command)));
    const std::string_view area = name.substr(kFacilityPrefix.size(), bar - kFacilityPrefix.size());
    const std::string_view operation = name.substr(bar + 1);
    for (Facility* facility : facilities_) {
      if (facility->name() != area) continue;
      try {
        // On false the search goes on, ending in the not found answer.
        if (facility->handle(operation, invocation, decision.scopes)) return;
      } catch (const std::exception& error) {
        return invocation.responder(fail(error.what()));
      }
    }
    return invocation.responder(fail(not_found_text(command)));
  }

  // Tested before the call, since calling an empty std::function throws.
  if (!application_commands_ || !application_commands_(invocation)) {
    invocation.responder(fail(not_found_text(command)));
  }
}

}  // namespace fenwara
