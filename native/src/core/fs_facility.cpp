#include "core/fs_facility.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/atomic_write.h"
#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

Result<Bytes> read_whole_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    return fail("failed to open file at path: " + path + " with error: " + std::strerror(errno));
  }
  Bytes content;
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      return fail("failed to read file at path: " + path + " with error: " + std::strerror(errno));
    }
    if (n == 0) break;
    content.insert(content.end(), buffer, buffer + n);
  }
  return content;
}

}  // namespace

Result<std::string> FsFacility::checked_path(const std::string& requested,
                                             const std::vector<ScopeRule>& scopes) const {
  const Failure forbidden = fail("forbidden path: " + requested);
  if (requested.find('\0') != std::string::npos || requested.empty() || requested[0] != '/') {
    return forbidden;
  }
  auto canonical = canonical_path(requested);
  if (!canonical) return fail("failed to resolve path " + requested + ": " + canonical.error());
  if (!scope_->allows(canonical.value(), scopes)) return forbidden;
  return canonical;
}

Answer FsFacility::read_text_file(const Invocation& invocation,
                                  const std::vector<ScopeRule>& scopes) const {
  auto requested = text_argument(invocation.args, "read_text_file", "path");
  if (!requested) return requested.failure();
  auto path = checked_path(requested.value(), scopes);
  if (!path) return path.failure();
  auto content = read_whole_file(path.value());
  if (!content) return content.failure();
  return Payload{std::move(content).value()};
}

Answer FsFacility::write(std::string_view command, const Invocation& invocation,
                         const std::vector<ScopeRule>& scopes) const {
  if (!invocation.has_body) {
    return invalid_argument(command, "data", "the file's bytes must be the call's body");
  }
  const auto header = invocation.headers.find("path");
  if (header == invocation.headers.end()) {
    return invalid_argument(command, "path", "missing path header");
  }
  auto requested = percent_decode_strict(header->second);
  if (!requested) return fail("forbidden path: " + header->second);
  auto path = checked_path(requested.value(), scopes);
  if (!path) return path.failure();
  auto written = write_file_atomically(path.value(), invocation.body);
  if (!written) return written.failure();
  return answer_null();
}

bool FsFacility::handle(std::string_view operation, Invocation& invocation,
                        const std::vector<ScopeRule>& scopes) {
  if (operation == "read_text_file") {
    invocation.responder(read_text_file(invocation, scopes));
    return true;
  }
  if (operation == "write_text_file" || operation == "write_file") {
    invocation.responder(write(operation, invocation, scopes));
    return true;
  }
  return false;
}

}  // namespace fenwara
