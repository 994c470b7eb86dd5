// The message pattern heading: the exact lines, the refusals in their order, the "None" subject.
#include "message/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrel::MessagePattern;
using kestrel::pattern_lines;
using kestrel::pattern_refusal;
using kestrel::pattern_subject;

namespace {

// Pins the whole eleven-line heading: the top rule is 42 characters, the closing rule 43, and the
// colon sits at column 16 on each label line. Without dating, the dating line reads "unknown".
TEST(MessagePattern, ElevenLinesWithAlignedLabels) {
  MessagePattern pattern;
  pattern.recipient = "Bob";
  pattern.sender = "Alice";
  pattern.subject = "Keys";
  const std::vector<std::string> expected = {
      "____________Kestrelcode_Message___________",
      "",
      "Message From    : Alice",
      "",
      "Message To      : Bob",
      "",
      "Message Subj    : Keys",
      "",
      "Message dating  : unknown",
      "",
      "_____________Begin Message Body____________",
  };
  const std::vector<std::string> lines = pattern_lines(pattern);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(lines.front().size(), 42u);
  EXPECT_EQ(lines.back().size(), 43u);
  // i takes 2, 4, 6, 8, the From, To, Subj and dating lines, skipping the blank lines between
  // them.
  for (std::size_t i = 2; i <= 8; i += 2) EXPECT_EQ(lines[i].find(':'), 16u) << lines[i];
}

TEST(MessagePattern, DatingJoinsDateAndTime) {
  // The fields run recipient, sender, subject, with_dating, then date and time.
  MessagePattern pattern{"Bob", "Alice", "", true, "12.12.2026", "22:41:07"};
  // Date and time are joined with " / ". Clearing with_dating gives "unknown" again although both
  // are still set.
  EXPECT_EQ(pattern_lines(pattern)[8], "Message dating  : 12.12.2026 / 22:41:07");
  pattern.with_dating = false;
  EXPECT_EQ(pattern_lines(pattern)[8], "Message dating  : unknown");
}

TEST(MessagePattern, EmptySubjectIsNone) {
  EXPECT_EQ(pattern_subject(""), "None");
  // Only an empty subject becomes "None", and a single space is kept as given.
  EXPECT_EQ(pattern_subject(" "), " ");
  EXPECT_EQ(pattern_lines({"Bob", "Alice", "", false, "", ""})[6], "Message Subj    : None");
}

TEST(MessagePattern, RefusalsInOrderAndNamesUntrimmed) {
  struct Case {
    std::string recipient, sender, refusal;
  };
  // Recipient is checked before sender, so when both are empty only the recipient refusal appears.
  // Names of only spaces count as entered, and an empty string means no refusal.
  const Case cases[] = {
      {"", "", "Not entered Recipient name!"},
      {"", "Alice", "Not entered Recipient name!"},
      {"Bob", "", "Not entered Sender name!"},
      {"   ", " ", ""},
      {"Bob", "Alice", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pattern_refusal({c.recipient, c.sender, "", false, "", ""}), c.refusal) << '[' << c.recipient << ']';

  // Names and subject are printed untrimmed after ": ", so their leading and trailing spaces
  // survive.
  const std::vector<std::string> lines = pattern_lines({"  Bob ", " Alice", "x ", false, "", ""});
  EXPECT_EQ(lines[2], "Message From    :  Alice");
  EXPECT_EQ(lines[4], "Message To      :   Bob ");
  EXPECT_EQ(lines[6], "Message Subj    : x ");
}

}  // namespace
