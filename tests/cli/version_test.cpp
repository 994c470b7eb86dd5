// The command line answers --version and --help and rejects unknown commands with exit 2.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
  int status;
  std::string output;
};

Result run(const std::string& arguments) {
  const std::string command = std::string(KESTREL_CLI_PATH) + " " + arguments + " 2>&1";
  Result result{-1, {}};
  result.output = kestrel::test::capture_command(command, &result.status);
  return result;
}

TEST(CliBasics, VersionAndHelp) {
  const Result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("1.8"), std::string::npos);

  const Result help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("kestrelcode-cli"), std::string::npos);
}

TEST(CliBasics, UnknownCommandIsBadUsage) {
  EXPECT_EQ(run("no-such-command").status, 2);
}

}  // namespace
