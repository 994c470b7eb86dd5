// kestrelcode-cli compress / decompress, run as the real program: round trips in every mode,
// a failing decompress (exit 1, the component's text, no output file), and bad usage (exit 2).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Result {
  int status;
  std::string output;  // stdout and stderr together
};

Result run(const std::string& arguments) {
  const std::string command = std::string(KESTREL_CLI_PATH) + " " + arguments + " 2>&1";
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class CompressCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kestrel_cli_compress_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void write(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path dir_;
};

TEST_F(CompressCli, RoundTripsInEveryMode) {
  std::string text;
  for (int k = 0; k < 5000; ++k) text += "line " + std::to_string(k % 37) + " of the kestrel test\n";
  write(path("in.txt"), text);
  const struct {
    const char* option;
    char signature;
  } modes[] = {{"", '!'}, {"--mode good", '!'}, {"--mode fast", 'W'}, {"--mode auto", 'W'}};
  for (const auto& mode : modes) {
    const Result packed = run("compress " + std::string(mode.option) + " " + path("in.txt") + " " + path("in.z"));
    ASSERT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(read(path("in.z")).at(0), mode.signature) << mode.option;
    const Result unpacked = run("decompress " + path("in.z") + " " + path("out.txt"));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    EXPECT_TRUE(read(path("out.txt")) == text) << mode.option;
  }
}

TEST_F(CompressCli, FailingDecompressLeavesNoOutput) {
  write(path("bad.z"), std::string("WRZL\x05\x00\x00\x00\x01\x00\x80", 11));  // claims 5 bytes, holds 0
  const Result result = run("decompress " + path("bad.z") + " " + path("out"));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(std::filesystem::exists(path("out")));

  write(path("plain"), "not compressed");
  const Result no_header = run("decompress " + path("plain") + " " + path("out"));
  EXPECT_EQ(no_header.status, 1);
  EXPECT_NE(no_header.output.find(path("plain") + " : Lzrw1 decompression : this file has no valid header !"),
            std::string::npos)
      << no_header.output;
  EXPECT_FALSE(std::filesystem::exists(path("out")));
}

TEST_F(CompressCli, BadUsage) {
  EXPECT_EQ(run("compress").status, 2);
  EXPECT_EQ(run("compress " + path("a")).status, 2);
  EXPECT_EQ(run("compress --mode best " + path("a") + " " + path("b")).status, 2);
  EXPECT_EQ(run("decompress " + path("a")).status, 2);
}

}  // namespace
