// kestrelcode-cli compress / decompress, run as the real program: round trips in every mode,
// a failing decompress (exit 1, the component's text, no output file), and bad usage (exit 2).
#include "cli/terminal_text.h"
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrel::test::CliResult;

class CompressCli : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void write(const std::string& file, const std::string& bytes) { kestrel::test::write_file(file, bytes); }
  static std::string read(const std::string& file) { return kestrel::test::read_file(file); }

  // The program with the given arguments; paths are given whole, so any folder will do.
  static CliResult run(const std::vector<std::string>& arguments) { return kestrel::test::run_cli(arguments); }

  kestrel::test::ScratchFolder dir_;
};

TEST_F(CompressCli, RoundTripsInEveryMode) {
  std::string text;
  for (int k = 0; k < 5000; ++k) text += "line " + std::to_string(k % 37) + " of the kestrel test\n";
  write(path("in.txt"), text);
  const struct {
    std::vector<std::string> options;
    char signature;
  } modes[] = {{{}, '!'}, {{"--mode", "good"}, '!'}, {{"--mode", "fast"}, 'W'}, {{"--mode", "auto"}, 'W'}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(testing::PrintToString(mode.options));
    std::vector<std::string> arguments{"compress"};
    arguments.insert(arguments.end(), mode.options.begin(), mode.options.end());
    arguments.insert(arguments.end(), {path("in.txt"), path("in.z")});
    const CliResult packed = run(arguments);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(read(path("in.z")).at(0), mode.signature);
    const CliResult unpacked = run({"decompress", path("in.z"), path("out.txt")});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_TRUE(read(path("out.txt")) == text);
  }
}

TEST_F(CompressCli, FailingDecompressLeavesNoOutput) {
  write(path("bad.z"), std::string("WRZL\x05\x00\x00\x00\x01\x00\x80", 11));  // claims 5 bytes, holds 0
  const CliResult result = run({"decompress", path("bad.z"), path("out")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(path("out")));

  write(path("plain"), "not compressed");
  const CliResult no_header = run({"decompress", path("plain"), path("out")});
  EXPECT_EQ(no_header.status, 1);
  // The name as the terminal shows it: a Windows path's backslashes doubled.
  EXPECT_NE(no_header.err.find(kestrel::cli::inert_text(path("plain")) +
                               " : Lzrw1 decompression : this file has no valid header !"),
            std::string::npos)
      << no_header.err;
  EXPECT_FALSE(std::filesystem::exists(path("out")));
}

// The LZH encoder on one thread or two writes the same file.
TEST_F(CompressCli, ThreadCountsGiveTheSameFile) {
  std::string text;
  for (int k = 0; k < 40000; ++k) text += "row " + std::to_string(k * 7 % 1009) + " of the kestrel test\n";
  write(path("in.txt"), text);
  ASSERT_EQ(run({"compress", "--threads", "1", path("in.txt"), path("one.z")}).status, 0);
  const CliResult two = run({"compress", "--threads", "2", path("in.txt"), path("two.z")});
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_TRUE(read(path("one.z")) == read(path("two.z")));
}

TEST_F(CompressCli, BadUsage) {
  EXPECT_EQ(run({"compress"}).status, 2);
  EXPECT_EQ(run({"compress", "--threads", "0", path("a"), path("b")}).status, 2);
  EXPECT_EQ(run({"compress", path("a")}).status, 2);
  EXPECT_EQ(run({"compress", "--mode", "best", path("a"), path("b")}).status, 2);
  EXPECT_EQ(run({"decompress", path("a")}).status, 2);
}

}  // namespace
