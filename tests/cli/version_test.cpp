// The command line answers --version and --help (its commands in a fixed order) and rejects
// unknown commands with exit 2.
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// --help lists the sub-commands in this order: own key and key database, messages, files, the
// heading, the compressor on its own.
TEST(CliBasics, HelpListsTheCommandsInOrder) {
  const CliResult help = run_cli({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::size_t section = help.out.find("Subcommands:\n");
  ASSERT_NE(section, std::string::npos) << help.out;
  std::istringstream lines(help.out.substr(section + 13));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    if (words >> name) names.push_back(name);
  }
  const std::vector<std::string> expected{"keygen",        "pubkey",        "keys",    "encrypt",  "decrypt",
                                          "encrypt-files", "decrypt-files", "pattern", "compress", "decompress"};
  EXPECT_EQ(names, expected);
}

TEST(CliBasics, UnknownCommandIsBadUsage) {
  EXPECT_EQ(run_cli({"no-such-command"}).status, 2);
}

}  // namespace
