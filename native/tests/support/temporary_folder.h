#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fenwara::test_support {

// A test with a fresh folder of its own under /tmp, removed with everything in it afterwards.
class TemporaryFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fenwara-test-XXXXXX";
    folder_ = std::filesystem::canonical(mkdtemp(pattern));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// The file's bytes; empty when it cannot be read.
inline std::string file_contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace fenwara::test_support
