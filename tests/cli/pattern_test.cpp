// kestrelcode-cli pattern: the heading on standard output, refusals on stderr with exit 1.
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using kestrel::test::CliResult;
using kestrel::test::run_cli;

TEST(CliPattern, PrintsTheHeadingLines) {
  const CliResult r = run_cli({"pattern", "--from", "Alice", "--to", "Bob B", "--subject", "Keys"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "____________Kestrelcode_Message___________\n"
            "\n"
            "Message From    : Alice\n"
            "\n"
            "Message To      : Bob B\n"
            "\n"
            "Message Subj    : Keys\n"
            "\n"
            "Message dating  : unknown\n"
            "\n"
            "_____________Begin Message Body____________\n");
}

// Without --subject the subject line reads None, and --date writes a date and time that change
// from run to run, so the regex checks only their shape.
TEST(CliPattern, NoneSubjectAndDate) {
  const CliResult r = run_cli({"pattern", "--from", "A", "--to", "B", "--date"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Message Subj    : None\n"), std::string::npos);
  // It asks for a digit, a " / " separator and an hours:minutes time, whatever the rest of the
  // format.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\nMessage dating  : .*[0-9].* / .*[0-9]:[0-9][0-9].*\n"))) << r.out;
}

TEST(CliPattern, RefusalsExitOneWithTheText) {
  struct Case {
    std::vector<std::string> arguments;
    const char* text;
  };
  // An empty --to counts as no recipient; with neither name given the recipient is refused, so
  // that check comes before the sender's.
  const Case cases[] = {
      {{"pattern"}, "Not entered Recipient name!\n"},
      {{"pattern", "--from", "A", "--to", ""}, "Not entered Recipient name!\n"},
      {{"pattern", "--to", "B"}, "Not entered Sender name!\n"},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with its argument list.
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CliResult r = run_cli(c.arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.text);
    // A refusal prints nothing, not even part of the heading, on standard output.
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
