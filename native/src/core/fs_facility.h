#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "core/command.h"
#include "core/file_scope.h"
#include "core/last_save_folder.h"

namespace fenwara {

// Far above any project file or picture the interface reads; a bound so that a huge file cannot
// exhaust memory.
inline constexpr std::size_t kMaxReadBytes = 64u * 1024u * 1024u;

// File access: reads whole regular files as bytes and writes files atomically, only inside the
// scope. What is read or written is what the scope check saw (see CheckedTarget).
class FsFacility final : public Facility {
 public:
  // Runs between the scope check and opening the file, with the checked path; only tests set it,
  // to change the file system exactly there.
  using AfterCheck = std::function<void(const std::string& canonical)>;

  // With a record of the last save's folder, that folder's stale temporary files are removed at
  // once, in the background: the start after a save that was killed tidies up after it.
  explicit FsFacility(std::shared_ptr<FileScope> scope, LastSaveFolder last_save = {},
                      AfterCheck after_check = {});

  std::string_view name() const override { return "fs"; }
  bool handle(std::string_view operation, Invocation& invocation,
              const std::vector<ScopeRule>& scopes) override;

  Answer read_text_file(const Invocation& invocation, const std::vector<ScopeRule>& scopes) const;
  Answer write(std::string_view command, const Invocation& invocation,
               const std::vector<ScopeRule>& scopes);

 private:
  // The checked path with its folder opened when the scope allows it, else the "forbidden path"
  // refusal.
  Result<CheckedTarget> open_checked(const std::string& requested,
                                     const std::vector<ScopeRule>& scopes) const;

  std::shared_ptr<FileScope> scope_;
  LastSaveFolder last_save_;
  AfterCheck after_check_;
};

}  // namespace fenwara
