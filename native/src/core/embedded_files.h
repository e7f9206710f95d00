#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace fenwara {

// One file of the interface's build output, stored brotli-compressed in a blob.
struct EmbeddedEntry {
  std::string_view key;  // "/index.html", "/assets/..."
  std::uint64_t offset;  // into the blob
  std::uint64_t stored_size;
  std::uint64_t plain_size;
};

// The generated table: entries sorted by key (byte order) over one blob.
struct EmbeddedTable {
  std::span<const EmbeddedEntry> entries;
  std::span<const unsigned char> blob;
  std::span<const std::string_view> script_hashes;
};

struct ResolvedFile {
  std::string key;
  std::vector<unsigned char> bytes;
  std::string content_type;
};

// The table as start-up hands it around; cheap to move, the data stays in the executable.
class EmbeddedFiles {
 public:
  explicit EmbeddedFiles(const EmbeddedTable& table) : table_(&table) {}

  // The file's bytes, decompressed anew on every call.
  Result<std::vector<unsigned char>> get(std::string_view key) const;
  const EmbeddedEntry* find(std::string_view key) const;
  std::span<const EmbeddedEntry> entries() const { return table_->entries; }
  std::span<const std::string_view> script_hashes() const { return table_->script_hashes; }

  // Maps a requested path to a file, falling back to the page itself.
  Result<ResolvedFile> resolve(std::string_view requested_path) const;

 private:
  const EmbeddedTable* table_;
};

// Content type from the leading bytes where they name a font format, else from the extension.
std::string content_type_for(std::string_view key, std::span<const unsigned char> bytes);

// Percent-decodes leniently (a stray "%" stays as it is); invalid UTF-8 becomes U+FFFD.
std::string percent_decode_lenient(std::string_view text);

}  // namespace fenwara
