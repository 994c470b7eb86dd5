// The command line answers --version and --help and rejects unknown commands with exit 2.
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrel::test::CliResult;
using kestrel::test::run_cli;

TEST(CliBasics, VersionAndHelp) {
  const CliResult version = run_cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("1.8"), std::string::npos);

  const CliResult help = run_cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("kestrelcode-cli"), std::string::npos);
}

TEST(CliBasics, UnknownCommandIsBadUsage) {
  EXPECT_EQ(run_cli({"no-such-command"}).status, 2);
}

}  // namespace
