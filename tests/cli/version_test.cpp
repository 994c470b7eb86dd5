// The command line answers --version and --help (its commands in a fixed order) and rejects
// unknown commands with exit 2.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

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

// --help lists the sub-commands in this order: own key and key database, messages, files, the
// heading, the compressor on its own.
TEST(CliBasics, HelpListsTheCommandsInOrder) {
  const Result help = run("--help");
  ASSERT_EQ(help.status, 0);
  const std::size_t section = help.output.find("Subcommands:\n");
  ASSERT_NE(section, std::string::npos) << help.output;
  std::istringstream lines(help.output.substr(section + 13));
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
  EXPECT_EQ(run("no-such-command").status, 2);
}

}  // namespace
