/*
 * Turns a requested path into the bytes and content type of a file held compressed in the program.
 * The path is decoded and expanded into candidate keys, the first key present in the table is
 * unpacked from the shared blob, and its type is then judged from the unpacked bytes and the key.
 */
#include "core/embedded_files.h"

#include <brotli/decode.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/gobject_ptr.h"

namespace fenwara {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_bytes(std::span<const unsigned char> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

std::string_view extension_of(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return key.substr(dot + 1);
}

}  // namespace

// Malformed escapes stay as they are: "100%" and "%zz" come back unchanged. Decoding is done once,
// so "%2541" becomes "%41", not "A".
std::string percent_decode_lenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  // Decoded bytes need not be UTF-8; GLib replaces the invalid ones, so the result is always valid
  // text.
  GCharPtr valid(g_utf8_make_valid(out.data(), static_cast<gssize>(out.size())));
  return std::string(valid.get());
}

std::string content_type_for(std::string_view key, std::span<const unsigned char> bytes) {
  const std::string_view extension = extension_of(key);
  // Font signatures win over the extension, so a WOFF font named .ttf is still served as WOFF.
  // Only svg skips this test.
  if (extension != "svg") {
    if (starts_with_bytes(bytes, "wOFF") || starts_with_bytes(bytes, "wOF2")) {
      return "application/font-woff";
    }
    // The length is given because the literal starts with a zero byte and would otherwise count as
    // empty.
    if (starts_with_bytes(bytes, std::string_view("\x00\x01\x00\x00", 4)) ||
        starts_with_bytes(bytes, "true") || starts_with_bytes(bytes, "OTTO")) {
      return "application/font-sfnt";
    }
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> by_extension{{
      {"html", "text/html"},
      {"htm", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"svg", "image/svg+xml"},
      {"json", "application/json"},
      {"png", "image/png"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain"},
      {"woff", "application/font-woff"},
      {"woff2", "application/font-woff"},
      {"ttf", "application/font-sfnt"},
      {"otf", "application/font-sfnt"},
  }};
  for (const auto& [ext, type] : by_extension) {
    // The views carry no terminator, so equal sizes are checked before comparing; "HTML" matches
    // "html".
    if (ext.size() == extension.size() &&
        g_ascii_strncasecmp(ext.data(), extension.data(), ext.size()) == 0) {
      return std::string(type);
    }
  }
  return "application/octet-stream";
}

const EmbeddedEntry* EmbeddedFiles::find(std::string_view key) const {
  const auto entries = table_->entries;
  // The binary search relies on entries sorted by key in byte order; an entry out of place could
  // be missed.
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const EmbeddedEntry& entry, std::string_view wanted) { return entry.key < wanted; });
  if (it == entries.end() || it->key != key) return nullptr;
  return &*it;
}

Result<std::vector<unsigned char>> EmbeddedFiles::get(std::string_view key) const {
  const EmbeddedEntry* entry = find(key);
  if (entry == nullptr) return fail("asset not found: " + std::string(key));
  if (entry->offset + entry->stored_size > table_->blob.size()) {
    return fail("asset is truncated: " + std::string(key));
  }
  std::vector<unsigned char> plain(entry->plain_size);
  // Goes in as the room available and comes out as the bytes written, so a result shorter than the
  // recorded size is also refused.
  std::size_t decoded_size = plain.size();
  const auto status = BrotliDecoderDecompress(
      entry->stored_size, table_->blob.data() + entry->offset, &decoded_size, plain.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != plain.size()) {
    return fail("asset cannot be decompressed: " + std::string(key));
  }
  return plain;
}

Result<ResolvedFile> EmbeddedFiles::resolve(std::string_view requested_path) const {
  // "/docs/" becomes "docs" and "/" becomes empty, which means index.html. This happens before
  // decoding, so a final "%2F" is kept.
  if (!requested_path.empty() && requested_path.back() == '/') requested_path.remove_suffix(1);
  std::string path = percent_decode_lenient(requested_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // Order matters: "docs" tries /docs, /docs.html, /docs/index.html and last /index.html. An
  // unknown path therefore gets the start page, and the lookup fails only when that is absent too.
  const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html",
                                              "/" + path + "/index.html", "/index.html"};
  for (const std::string& key : candidates) {
    if (find(key) == nullptr) continue;
    auto bytes = get(key);
    // A file that exists but cannot be unpacked is an error; later candidates are not tried in its
    // place.
    if (!bytes) return bytes.failure();
    std::string type = content_type_for(key, bytes.value());
    return ResolvedFile{key, std::move(bytes).value(), std::move(type)};
  }
  return fail("asset not found: " + path);
}

}  // namespace fenwara
