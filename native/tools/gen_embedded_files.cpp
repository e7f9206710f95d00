// Build-time generator: compresses every file of a directory with brotli into one blob and
// writes a small sorted index plus an assembler file that links the blob in with .incbin,
// so the compiler never sees the bytes as an array literal.
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generated_output.h"

namespace fs = std::filesystem;
using fenwara::tools::cpp_string_literal;
using fenwara::tools::write_output;

namespace {

struct Options {
  fs::path input;
  fs::path out_dir;
  std::string name;
  int quality = BROTLI_MAX_QUALITY;
};

struct File {
  std::string key;
  fs::path path;
  std::string plain;
  std::string stored;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

BrotliEncoderMode mode_for(const std::string& key) {
  const auto ext = fs::path(key).extension().string();
  if (ext == ".woff" || ext == ".woff2" || ext == ".ttf" || ext == ".otf") return BROTLI_MODE_FONT;
  if (ext == ".html" || ext == ".js" || ext == ".css" || ext == ".svg" || ext == ".json") {
    return BROTLI_MODE_TEXT;
  }
  return BROTLI_MODE_GENERIC;
}

std::string compress(const std::string& plain, BrotliEncoderMode mode, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, mode, plain.size(),
                             reinterpret_cast<const uint8_t*>(plain.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string script_hash(const std::string& plain) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(plain.data()),
                    static_cast<gssize>(plain.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string hash = "'sha256-" + std::string(encoded) + "'";
  g_free(encoded);
  return hash;
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--input") {
      options.input = value;
    } else if (flag == "--out-dir") {
      options.out_dir = value;
    } else if (flag == "--name") {
      options.name = value;
    } else if (flag == "--quality") {
      options.quality = std::stoi(value);
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (options.input.empty() || options.out_dir.empty() || options.name.empty()) {
    throw std::runtime_error(
        "usage: gen_embedded_files --input DIR --out-dir DIR --name IDENT [--quality N]");
  }
  return options;
}

std::vector<File> collect(const fs::path& root) {
  if (!fs::is_directory(root)) {
    throw std::runtime_error(root.string() + " is not a directory (build the interface first)");
  }
  std::vector<File> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    File file;
    file.path = item.path();
    // Inserting the slash (not "/" + ...) sidesteps a false -Wrestrict report of g++ 12.
    file.key = fs::relative(item.path(), root).generic_string();
    file.key.insert(file.key.begin(), '/');
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
  return files;
}

}  // namespace

int main(int argc, char** argv) try {
  const Options options = parse_options(argc, argv);
  std::vector<File> files = collect(options.input);

  std::vector<std::future<void>> jobs;
  for (File& file : files) {
    jobs.push_back(std::async(std::launch::async, [&file, &options] {
      file.plain = read_all(file.path);
      file.stored = compress(file.plain, mode_for(file.key), options.quality);
    }));
  }
  for (auto& job : jobs) job.get();

  std::string blob;
  std::ostringstream entries;
  std::ostringstream hashes;
  std::size_t script_count = 0;
  std::size_t plain_total = 0;
  for (const File& file : files) {
    entries << "    {" << cpp_string_literal(file.key) << ", " << blob.size() << "u, "
            << file.stored.size() << "u, " << file.plain.size() << "u},\n";
    blob += file.stored;
    plain_total += file.plain.size();
    if (fs::path(file.key).extension() == ".js") {
      hashes << "    " << cpp_string_literal(script_hash(file.plain)) << ",\n";
      ++script_count;
    }
  }

  const std::string symbol = "fenwara_blob_" + options.name;
  const fs::path blob_path = fs::absolute(options.out_dir / (options.name + ".bin"));

  std::ostringstream assembly;
  assembly << "// Generated by gen_embedded_files; do not edit.\n"
           << "    .section .rodata." << symbol << ",\"a\"\n"
           << "    .global " << symbol << "\n"
           << "    .type " << symbol << ", @object\n"
           << "    .balign 16\n"
           << symbol << ":\n"
           << "    .incbin " << cpp_string_literal(blob_path.string()) << "\n"
           << "    .size " << symbol << ", . - " << symbol << "\n"
           << "    .byte 0\n"
           << "    .section .note.GNU-stack,\"\",@progbits\n";

  std::ostringstream index;
  index << "// Generated by gen_embedded_files from " << options.input.generic_string()
        << "; do not edit.\n"
        << "#include <array>\n#include <string_view>\n\n"
        << "#include \"core/embedded_files.h\"\n\n"
        << "extern \"C\" const unsigned char " << symbol << "[];\n\n"
        << "namespace {\n"
        << "constexpr std::array<fenwara::EmbeddedEntry, " << files.size() << "> kEntries{{\n"
        << entries.str() << "}};\n"
        << "constexpr std::array<std::string_view, " << script_count << "> kScriptHashes{{\n"
        << hashes.str() << "}};\n"
        << "}  // namespace\n\n"
        << "namespace fenwara::generated {\n"
        << "const EmbeddedTable& " << options.name << "() {\n"
        << "  static const EmbeddedTable table{kEntries, {" << symbol << ", " << blob.size()
        << "u}, kScriptHashes};\n"
        << "  return table;\n"
        << "}\n"
        << "}  // namespace fenwara::generated\n";

  fs::create_directories(options.out_dir);
  if (!write_output(blob_path, blob) ||
      !write_output(options.out_dir / (options.name + ".S"), assembly.str()) ||
      !write_output(options.out_dir / (options.name + ".cpp"), index.str())) {
    throw std::runtime_error("cannot write into " + options.out_dir.string());
  }
  std::cout << "embedded " << files.size() << " files from " << options.input.string() << ": "
            << blob.size() << " bytes stored for " << plain_total << " bytes\n";
  return 0;
} catch (const std::exception& error) {
  std::cerr << "gen_embedded_files: " << error.what() << "\n";
  return 1;
}
