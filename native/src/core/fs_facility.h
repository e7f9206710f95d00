#pragma once

#include <memory>

#include "core/command.h"
#include "core/file_scope.h"

namespace fenwara {

// File access: reads whole files as bytes and writes them atomically, only inside the scope.
class FsFacility final : public Facility {
 public:
  explicit FsFacility(std::shared_ptr<FileScope> scope) : scope_(std::move(scope)) {}

  std::string_view name() const override { return "fs"; }
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>& scopes) override;

  Answer read_text_file(const Invocation& invocation, const std::vector<ScopeRule>& scopes) const;
  Answer write(std::string_view command, const Invocation& invocation,
               const std::vector<ScopeRule>& scopes) const;

 private:
  // The canonical path when the scope allows it, else the "forbidden path" refusal.
  Result<std::string> checked_path(const std::string& requested,
                                   const std::vector<ScopeRule>& scopes) const;

  std::shared_ptr<FileScope> scope_;
};

}  // namespace fenwara
