// A fresh folder per test, removed afterwards, and small file helpers.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kestrel::testing {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id, suite name and test name make the folder distinct per test and per process.
    // remove_all first clears whatever an earlier run of the same name left there.
    dir = std::filesystem::temp_directory_path() /
          ("kestrel_keys_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Binary mode returns the bytes unchanged, so CR LF line ends can be compared exactly.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream truncates the file and writes the bytes as given.
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::filesystem::path dir;
};

}  // namespace kestrel::testing
