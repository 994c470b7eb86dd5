// The key text codec: the worked examples, the key-text lengths by digit count, round trips,
// and the bounds on hostile text (over-long hex, characters outside the alphabet).
#include "ec/key_text.h"

#include "ec/key_text_base64.h"
#include "ec_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrel {
namespace {

using namespace ECCrypt;

TEST(KeyText, WorkedExamples) {
  struct Case {
    const char* hex;
    const char* key_text;
  };
  const Case cases[] = {{"", ""}, {"0102", "+E6+"}, {"0102ABCD", "+E8fnE"}, {"00", "++"}, {"FFFFFF", "zzzz"}};
  for (const auto& c : cases) EXPECT_EQ(HexToKeyText(c.hex), c.key_text) << c.hex;

  EXPECT_EQ(KeyTextToHex("+E6+"), "010200");
  TvlPoint v;
  ASSERT_TRUE(HexToVl(KeyTextToHex("+E6+"), v));
  EXPECT_EQ(v.length(), 1);
  EXPECT_EQ(v.Digit(1), 0x0102u);
  EXPECT_EQ(KeyTextToHex(""), "");
  ASSERT_TRUE(HexToVl("", v));
  EXPECT_EQ(v.length(), 0);
}

TEST(KeyText, LengthsByDigitCount) {
  std::mt19937 rng(20);
  struct Case {
    int digits;
    std::size_t length;
  };
  for (const Case c : {Case{16, 44}, Case{15, 40}, Case{14, 38}, Case{17, 46}, Case{1, 4}, Case{3, 8}}) {
    const TvlPoint v = test::RandomScalar(rng, c.digits);
    const std::string text = HexToKeyText(VlToHex(v));
    EXPECT_EQ(text.size(), c.length) << c.digits;
    if (c.length == 44) {
      EXPECT_EQ(text.back(), '+');
    }
    TvlPoint back;
    ASSERT_TRUE(HexToVl(KeyTextToHex(text), back));
    EXPECT_EQ(VlToHex(back), VlToHex(v)) << c.digits;
  }
}

TEST(KeyText, HexParsing) {
  TvlPoint v;
  ASSERT_TRUE(HexToVl("0000ABCD12", v));  // leading zero chunk counts, tail "12" ignored
  EXPECT_EQ(v.length(), 2);
  EXPECT_EQ(v.Digit(2), 0u);
  EXPECT_EQ(v.Digit(1), 0xABCDu);
  EXPECT_EQ(VlToHex(v), "0000ABCD");
  ASSERT_TRUE(HexToVl("zz!~", v));  // not hex: some digit, but always a 16-bit one
  EXPECT_LE(v.Digit(1), 0xFFFFu);
}

TEST(KeyText, HexOfMoreThan19ChunksIsRefusedNotWrittenPastTheCells) {
  TvlPoint v;
  ASSERT_TRUE(HexToVl(std::string(76, 'F'), v));
  EXPECT_EQ(v.length(), 19);
  EXPECT_FALSE(HexToVl(std::string(80, 'F'), v));
  EXPECT_EQ(v.length(), 0);
  EXPECT_FALSE(HexToVl(KeyTextToHex(std::string(5000, 'z')), v));
}

TEST(KeyText, CharValueAndHostileCharacters) {
  EXPECT_EQ(TBase64::CharValue('+'), 0);
  EXPECT_EQ(TBase64::CharValue('-'), 1);
  EXPECT_EQ(TBase64::CharValue('0'), 2);
  EXPECT_EQ(TBase64::CharValue('A'), 12);
  EXPECT_EQ(TBase64::CharValue('z'), 63);
  EXPECT_EQ(TBase64::CharValue('\xFF'), 0);
  EXPECT_EQ(TBase64::CharValue('='), 0);
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string hex = KeyTextToHex(all);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(HexToKeyText(all).size() % 2, 0u);  // any bytes encode without fault
}

TEST(KeyText, DecodeFinishCompletesAHeldGroup) {
  EXPECT_EQ(KeyTextToHex("-"), "04");  // "-" held as 4, finished by "0"
  EXPECT_EQ(KeyTextToHex("zzzzz"), "FFFFFFFC");
}

}  // namespace
}  // namespace kestrel
