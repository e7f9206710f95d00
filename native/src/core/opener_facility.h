#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/command.h"
#include "core/file_scope.h"

namespace fenwara {

// Hands an address to the system's default handler and reports the outcome later.
using UriLauncher =
    std::function<void(const std::string& uri, std::function<void(Result<void>)> done)>;

// GIO's default-handler call: no shell and no command line is ever built from the address.
void launch_with_default_handler(const std::string& uri, std::function<void(Result<void>)> done);

// Opens addresses and files with the system's handlers, within the opener's scope.
class OpenerFacility final : public Facility {
 public:
  OpenerFacility(std::shared_ptr<const FileScope> file_scope, UriLauncher launcher);

  std::string_view name() const override { return "opener"; }
  std::string_view start_script() const override;
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>& scopes) override;

 private:
  void open(std::string uri, Responder responder);

  std::shared_ptr<const FileScope> file_scope_;
  UriLauncher launcher_;
};

}  // namespace fenwara
