/*
 * Serves the page's file calls by checking the path first and then working through the folder
 * descriptor that the check produced. handle picks the operation and hands its answer to the
 * responder before it returns. Reading and writing both pass through open_checked, which is where
 * the scope is applied; after it, they use the CheckedTarget and not the requested text.
 */
#include "core/fs_facility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/atomic_write.h"
#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

Failure read_failure(const std::string& path, const std::string& why) {
  return fail("failed to read file at path: " + path + " with error: " + why);
}

// Opened without following a link in the last place and without blocking, so a FIFO or a device
// can be told apart by fstat before anything is read from it.
Result<Bytes> read_regular_file(const CheckedTarget& target) {
  const std::string& path = target.path;
  UniqueFd fd(::openat(target.folder.get(), target.name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    return fail("failed to open file at path: " + path + " with error: " + std::strerror(errno));
  }
  struct stat state {};
  if (::fstat(fd.get(), &state) != 0) return read_failure(path, std::strerror(errno));
  // A folder also opens with O_RDONLY, so the type has to be tested here and not left to the open.
  if (!S_ISREG(state.st_mode)) return read_failure(path, "not a regular file");
  const std::string too_large =
      "larger than " + std::to_string(kMaxReadBytes / (1024 * 1024)) + " MiB";
  // Refuses a large file before memory is reserved for it. Exactly 64 MiB, 67108864 bytes, still
  // passes; one byte more does not.
  if (static_cast<std::uint64_t>(state.st_size) > kMaxReadBytes) {
    return read_failure(path, too_large);
  }
  Bytes content;
  content.reserve(static_cast<std::size_t>(state.st_size));
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A signal that interrupts the read is no failure of the file, so the same read is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return read_failure(path, std::strerror(errno));
    // The end is found by reading and not from st_size, so a file that shrank or grew since fstat
    // is returned as it was read.
    if (n == 0) break;
    // The file may grow while it is read.
    if (content.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      return read_failure(path, too_large);
    }
    content.insert(content.end(), buffer, buffer + n);
  }
  return content;
}

}  // namespace

FsFacility::FsFacility(std::shared_ptr<FileScope> scope, LastSaveFolder last_save,
                       AfterCheck after_check)
    : scope_(std::move(scope)),
      last_save_(std::move(last_save)),
      after_check_(std::move(after_check)) {
  // Reads the member, since the parameter has been moved from by now.
  if (auto folder = last_save_.read()) tidy_folder_in_background(std::move(*folder));
}

Result<CheckedTarget> FsFacility::open_checked(const std::string& requested,
                                               const std::vector<ScopeRule>& scopes) const {
  const Failure forbidden = fail("forbidden path: " + requested);
  // canonical_path refuses these too, but testing them here gives the "forbidden path" answer
  // instead of "failed to resolve path".
  if (requested.find('\0') != std::string::npos || requested.empty() || requested[0] != '/') {
    return forbidden;
  }
  auto canonical = canonical_path(requested);
  if (!canonical) return fail("failed to resolve path " + requested + ": " + canonical.error());
  // The rules see the resolved path, so "/allowed/../other" is judged as "/other".
  if (!scope_->allows(canonical.value(), scopes)) return forbidden;
  if (after_check_) after_check_(canonical.value());
  // A folder that is gone or now leads elsewhere is no longer what the scope allowed.
  auto target = open_checked_target(canonical.value());
  if (!target) return forbidden;
  return target;
}

Answer FsFacility::read_text_file(const Invocation& invocation,
                                  const std::vector<ScopeRule>& scopes) const {
  auto requested = text_argument(invocation.args, "read_text_file", "path");
  if (!requested) return requested.failure();
  auto target = open_checked(requested.value(), scopes);
  if (!target) return target.failure();
  auto content = read_regular_file(target.value());
  if (!content) return content.failure();
  // The bytes go out as they are, with no check that they are valid text.
  return Payload{std::move(content).value()};
}

Answer FsFacility::write(std::string_view command, const Invocation& invocation,
                         const std::vector<ScopeRule>& scopes) {
  // An empty body is accepted and means an empty file; only a call without any body is refused.
  if (!invocation.has_body) {
    return invalid_argument(command, "data", "the file's bytes must be the call's body");
  }
  const auto header = invocation.headers.find("path");
  if (header == invocation.headers.end()) {
    return invalid_argument(command, "path", "missing path header");
  }
  // The header carries the path percent-encoded, "/tmp/a%20b" for "/tmp/a b". It is decoded before
  // the check so that the scope judges the name that will be used.
  auto requested = percent_decode_strict(header->second);
  if (!requested) return fail("forbidden path: " + header->second);
  auto target = open_checked(requested.value(), scopes);
  if (!target) return target.failure();
  const std::string& path = target.value().path;
  // Noted before the write, so the record is there even if the process is killed during it. For
  // "/home/u/a.txt" the last slash is at 7, giving "/home/u"; for "/a.txt" it is at 0, and the
  // minimum of 1 keeps "/".
  last_save_.note(path.substr(0, std::max<std::size_t>(path.rfind('/'), 1)));
  auto written = write_file_atomically(target.value(), invocation.body);
  if (!written) return written.failure();
  return answer_null();
}

bool FsFacility::handle(std::string_view operation, Invocation& invocation,
                        const std::vector<ScopeRule>& scopes) {
  if (operation == "read_text_file") {
    invocation.responder(read_text_file(invocation, scopes));
    return true;
  }
  // Both names do the same work; the name passed on only serves the argument errors.
  if (operation == "write_text_file" || operation == "write_file") {
    invocation.responder(write(operation, invocation, scopes));
    return true;
  }
  // False means that the responder has not been called, so the caller still has to answer.
  return false;
}

}  // namespace fenwara
