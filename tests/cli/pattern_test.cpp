// kestrelcode-cli pattern: the heading on standard output, refusals on stderr with exit 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

namespace {

struct Result {
  int status;
  std::string out;
};

// Runs the program with arguments; out gets stdout, or stdout and stderr with merge_stderr.
Result run_cli(const std::string& arguments, bool merge_stderr) {
  const std::string command =
      std::string(KESTREL_CLI_PATH) + " " + arguments + (merge_stderr ? " 2>&1" : " 2>/dev/null");
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(CliPattern, PrintsTheHeadingLines) {
  const Result r = run_cli("pattern --from Alice --to 'Bob B' --subject Keys", false);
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

TEST(CliPattern, NoneSubjectAndDate) {
  const Result r = run_cli("pattern --from A --to B --date", false);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Message Subj    : None\n"), std::string::npos);
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\nMessage dating  : .*[0-9].* / .*[0-9]:[0-9][0-9].*\n"))) << r.out;
}

TEST(CliPattern, RefusalsExitOneWithTheText) {
  struct Case {
    const char* arguments;
    const char* text;
  };
  const Case cases[] = {
      {"pattern", "Not entered Recipient name!\n"},
      {"pattern --from A --to ''", "Not entered Recipient name!\n"},
      {"pattern --to B", "Not entered Sender name!\n"},
  };
  for (const Case& c : cases) {
    const Result r = run_cli(c.arguments, true);
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_EQ(r.out, c.text) << c.arguments;
  }
}

}  // namespace
