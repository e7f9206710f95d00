#include "core/kept_marker_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "core/gobject_ptr.h"
#include "core/own_file.h"

namespace fenwara {
namespace {

constexpr std::array<std::string_view, 3> kStates = {"kept   ", "unkept ", "unsure "};
constexpr std::size_t kStateLength = 7;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "2025-01-31T08:15:00.000Z": digits where the pattern has 9, the rest as it stands.
bool is_iso_time(std::string_view text) {
  constexpr std::string_view kPattern = "9999-99-99T99:99:99.999Z";
  if (text.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kPattern[i] == '9' ? !is_digit(text[i]) : text[i] != kPattern[i]) return false;
  }
  return true;
}

Failure failure(const char* what, const std::string& path, int error) {
  return fail(std::string(what) + " " + path + ": " + std::strerror(error));
}

}  // namespace

bool is_kept_marker(std::string_view text) {
  if (text.size() != kKeptMarkerLength) return false;
  const std::string_view state = text.substr(0, kStateLength);
  for (std::string_view known : kStates) {
    if (state == known) return is_iso_time(text.substr(kStateLength));
  }
  return false;
}

bool marker_says_kept(std::string_view marker) { return marker.starts_with(kStates[0]); }

std::optional<std::string> KeptMarkerFile::read() const {
  auto opened = open_own_file(path_, O_RDONLY);
  if (!opened || opened.value().found != OwnFileFound::file) return std::nullopt;
  const UniqueFd& fd = opened.value().fd;
  // One byte more than a marker tells a longer file from a marker.
  std::array<char, kKeptMarkerLength + 1> buffer{};
  const ssize_t got = ::pread(fd.get(), buffer.data(), buffer.size(), 0);
  if (got != static_cast<ssize_t>(kKeptMarkerLength)) return std::nullopt;
  std::string text(buffer.data(), kKeptMarkerLength);
  if (!is_kept_marker(text)) return std::nullopt;
  return text;
}

Result<void> KeptMarkerFile::write(std::string_view marker) const {
  if (!is_kept_marker(marker)) return fail("not a marker text");
  auto opened = open_own_file(path_, O_WRONLY);
  if (!opened) return opened.failure();
  if (opened.value().found != OwnFileFound::file) {
    // Made whole and flushed before it takes the name.
    auto fresh = replace_with_own_file(path_, O_WRONLY, marker);
    if (!fresh) return fresh.failure();
    return {};
  }
  UniqueFd fd = std::move(opened.value().fd);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure("cannot examine", path_, errno);
  // Shortening frees blocks and never needs one.
  if (info.st_size > static_cast<off_t>(kKeptMarkerLength) &&
      ::ftruncate(fd.get(), static_cast<off_t>(kKeptMarkerLength)) != 0) {
    return failure("cannot shorten", path_, errno);
  }
  const ssize_t put = ::pwrite(fd.get(), marker.data(), marker.size(), 0);
  if (put < 0) return failure("cannot write", path_, errno);
  if (put != static_cast<ssize_t>(marker.size())) return fail("short write to " + path_);
  // The page notes a marker while its stored state may be lost in a crash as well.
  if (::fdatasync(fd.get()) != 0) return failure("cannot flush", path_, errno);
  if (fd.close_checked() != 0) return failure("cannot close", path_, errno);
  return {};
}

}  // namespace fenwara
