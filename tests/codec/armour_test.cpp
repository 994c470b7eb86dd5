// The armour codec: known encodings, line breaks, tails, and how the decoder treats text the
// encoder never produces.
#include "codec/armour.h"

#include <gtest/gtest.h>

#include <string>

using kestrel::Armour::TBase64;

namespace {

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 97 + 3);
  return s;
}

TEST(Armour, KnownEncodings) {
  struct Case {
    std::string plain, armour;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "ME"},
      {"ab", "MK6+"},
      {"abc", "MK7X"},
      {std::string("\0\0\0", 3), "++++"},
      {"\xFF\xFF\xFF", "zzzz"},
  };
  for (const Case& c : cases) EXPECT_EQ(TBase64().EncodeString(c.plain), c.armour) << c.armour;
}

TEST(Armour, LineBreakAfterEvery64thCharacter) {
  TBase64 codec;
  const std::string full = codec.EncodeString(pattern(48));
  ASSERT_EQ(full.size(), 66u);
  EXPECT_EQ(full.substr(64), "\n\r");

  const std::string longer = codec.EncodeString(pattern(49));
  ASSERT_EQ(longer.size(), 68u);
  EXPECT_EQ(longer.substr(0, 64), full.substr(0, 64));
  EXPECT_EQ(longer.substr(64, 2), "\n\r");
  EXPECT_EQ(longer.find_first_of("\n\r", 66), std::string::npos);

  EXPECT_EQ(codec.EncodeString(pattern(8)).size(), 12u);
  EXPECT_EQ(codec.EncodeString(pattern(45)).size(), 60u);
  // Two full lines and a tail: breaks only after characters 64 and 128.
  const std::string two = codec.EncodeString(pattern(100));
  EXPECT_EQ(two.size(), 134u + 4u);
  EXPECT_EQ(two.substr(64, 2), "\n\r");
  EXPECT_EQ(two.substr(130, 2), "\n\r");
}

TEST(Armour, RoundTripAddsAZeroByteOnlyAfterATwoByteTail) {
  TBase64 codec;
  for (std::size_t n = 0; n <= 100; ++n) {
    const std::string plain = pattern(n);
    const std::string expected = n % 3 == 2 ? plain + '\0' : plain;
    EXPECT_EQ(codec.DecodeString(codec.EncodeString(plain)), expected) << n;
  }
}

TEST(Armour, DecodingTextTheEncoderNeverWrites) {
  struct Case {
    std::string armour, plain;
  };
  const Case cases[] = {
      {"MK6+", std::string("ab\0", 3)},
      {"ME", "a"},
      {"M", "\x60"},                // held bits flushed by the finish
      {"MK7", std::string("ab\x42")},  // held OR 2 after a group of three
      {"MK7X\n\rMK7X", "abcabc"},
      {"MK7X\r\nMK7X", "abcabc"},   // re-wrapped lines decode the same
      {"\r\nM\nK\r7\r\nX\n", "abc"},
      {" K7X", "\x01" "bc"},  // a space counts as "+"
      {"=K7X", "\x01" "bc"},
      {"\xC1K7X", "\x01" "bc"},
  };
  for (const Case& c : cases) EXPECT_EQ(TBase64().DecodeString(c.armour), c.plain) << c.armour;

  // One added character shifts everything after it.
  TBase64 codec;
  const std::string armour = codec.EncodeString("shifted text");
  EXPECT_NE(codec.DecodeString(" " + armour).substr(1, 12), "shifted text");
}

TEST(Armour, OneObjectServesSeveralConversions) {
  TBase64 codec;
  EXPECT_EQ(codec.DecodeString("M"), "\x60");
  EXPECT_EQ(codec.EncodeString("abc"), "MK7X");
  EXPECT_EQ(codec.DecodeString("MK7X"), "abc");
  EXPECT_EQ(codec.EncodeString(pattern(30)).size(), 40u);
  EXPECT_EQ(codec.EncodeString(pattern(46)).find('\n'), std::string::npos);  // line count restarts
}

}  // namespace
