// The block layout, line joining and splitting, and the cutting of armour into body lines.
#include "message/message_block.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(MessageBlock, MarkerLinesAreThirtyCharacters) {
  EXPECT_EQ(kBeginInfoLine.size(), 30u);
  EXPECT_EQ(kBeginMessageLine.size(), 30u);
}

// Each case goes through join and then split and must come back equal, including empty lines,
// embedded CRs, a NUL byte and 8-bit bytes.
TEST(MessageBlock, JoinAndSplitAreInverse) {
  const std::vector<std::vector<std::string>> cases = {
      {"abc"},
      {""},
      {"", "", ""},
      {"  leading", "trailing  ", " both "},
      {std::string(1000, 'x'), "short"},
      {std::string("\x80\xff\x01\x00\x7f", 5), "caf\xe9"},
      {"carriage\r", "\rreturn"},
  };
  for (const auto& lines : cases) {
    const std::string plain = join_message_lines(lines);
    EXPECT_TRUE(ends_like_joined_lines(plain));
    EXPECT_EQ(split_message_text(plain), lines);
  }
  // Every line, the last included, is followed by LF then CR: {"abc"} becomes "abc\n\r", and no
  // lines give "".
  EXPECT_EQ(join_message_lines({"abc"}), "abc\n\r");
  EXPECT_EQ(join_message_lines({}), "");
}

TEST(MessageBlock, SplitOfTextNotMadeByJoinStaysInside) {
  EXPECT_EQ(split_message_text("tail"), std::vector<std::string>{"tail"});
  EXPECT_EQ(split_message_text("a\n"), std::vector<std::string>{"a"});
  EXPECT_EQ(split_message_text("a\nb\n\rc"), (std::vector<std::string>{"a", "", "c"}));
  // Only LF CR at the end, or empty text, looks joined; a CR LF ending or a lone LF does not.
  EXPECT_FALSE(ends_like_joined_lines("a\r\n"));
  EXPECT_FALSE(ends_like_joined_lines("\n"));
  EXPECT_TRUE(ends_like_joined_lines(""));
}

// The body is cut at each LF CR, the breaks are dropped, a trailing break adds no empty line, and
// a short final piece such as "BB" is kept.
TEST(MessageBlock, CutBodyLinesDropsTheArmourBreaks) {
  const std::string line64(64, 'A');
  EXPECT_EQ(cut_body_lines(""), std::vector<std::string>{});
  EXPECT_EQ(cut_body_lines("MK7X+-+-+-++"), std::vector<std::string>{"MK7X+-+-+-++"});
  EXPECT_EQ(cut_body_lines(line64 + "\n\r"), std::vector<std::string>{line64});
  EXPECT_EQ(cut_body_lines(line64 + "\n\r" + line64 + "\n\rBB"), (std::vector<std::string>{line64, line64, "BB"}));
}

TEST(MessageBlock, ReadTakesLinesTwoToFourAndJoinsTheBody) {
  const std::vector<std::string> lines = make_message_block("Alice", "KEY", "XCH", std::string(64, 'a') + "\n\rbc");
  // Seven lines: the info marker, owner, key, exchanged value, the message marker, then the two
  // body pieces cut at LF CR.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], kBeginInfoLine);
  EXPECT_EQ(lines[4], kBeginMessageLine);
  const auto block = read_message_block(lines);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->owner_name, "Alice");
  EXPECT_EQ(block->public_key, "KEY");
  EXPECT_EQ(block->exchanged_value, "XCH");
  EXPECT_EQ(block->armoured_body, std::string(64, 'a') + "bc");

  // Missing lines read as empty; line 5 may hold anything.
  const auto short_block = read_message_block({std::string(kBeginInfoLine), "Bob"});
  ASSERT_TRUE(short_block);
  EXPECT_EQ(short_block->owner_name, "Bob");
  EXPECT_EQ(short_block->public_key, "");
  EXPECT_EQ(short_block->armoured_body, "");
  EXPECT_TRUE(read_message_block({std::string(kBeginInfoLine), "o", "k", "x", "anything", "AB", "", "CD"}));
  EXPECT_EQ(read_message_block({std::string(kBeginInfoLine), "o", "k", "x", "", "AB", "", "CD"})->armoured_body,
            "ABCD");
}

// The marker must be the very first line and match byte for byte: a space on either side, a lost
// character or text above it is refused.
TEST(MessageBlock, FirstLineMustMatchExactly) {
  const std::string first(kBeginInfoLine);
  for (const std::string& bad : {std::string(), " " + first, first + " ", first.substr(1), std::string("hello")})
    EXPECT_FALSE(read_message_block({bad, "o", "k", "x", std::string(kBeginMessageLine), "AB"})) << bad;
  EXPECT_FALSE(read_message_block({}));
  EXPECT_FALSE(read_message_block({"text above", first, "o"}));
}

}  // namespace
}  // namespace kestrel
