/*
 * Checks that join_lines_crlf ends every line, the last one too, with CR LF, and that split_lines
 * gives the lines back with 8-bit bytes unchanged.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrel::join_lines_crlf;
using kestrel::split_lines;

namespace {

TEST(JoinLinesCrLf, EndsEveryLineWithCrLfAndSplitsBack) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
  };
  // One empty line yields a lone CR LF, so it stays distinct from no lines at all.
  const Case cases[] = {
      {{}, ""},
      {{""}, "\r\n"},
      {{"one"}, "one\r\n"},
      {{"one", "", "three"}, "one\r\n\r\nthree\r\n"},
      {{"\xCF\xF0\xE8", "caf\xE9"}, "\xCF\xF0\xE8\r\ncaf\xE9\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(join_lines_crlf(c.lines), c.text);
    EXPECT_EQ(split_lines(c.text), c.lines);
  }
}

}  // namespace
