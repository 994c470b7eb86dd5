// Long integers: the edge cases of shifting, adding and tripling that scalar multiplication
// and packing rely on, and the bounds that keep every operation inside the 20 cells.
#include "ec/long_integer.h"

#include "ec_test_support.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::Hex;
using test::Vl;
using test::VlDigits;

TEST(TvlPoint, NewValueIsZeroAndSetSmallZeroKeepsOneDigit) {
  TvlPoint v;
  EXPECT_EQ(v.length(), 0);
  EXPECT_EQ(v.NumBits(), 0);
  v.SetSmall(0);
  EXPECT_EQ(v.length(), 1);
  EXPECT_EQ(v.Digit(1), 0u);
  EXPECT_EQ(v.NumBits(), 0);  // a top digit 0 counts no bits
}

TEST(TvlPoint, NumBitsAndTakeBit) {
  struct Case {
    std::vector<uint32_t> digits;
    int bits;
  };
  const Case cases[] = {{{1}, 1}, {{0x8000}, 16}, {{0xFFFF, 1}, 17}, {{0}, 0}, {{5, 0}, 0}, {{0, 0, 0x7FFF}, 47}};
  for (const auto& c : cases) EXPECT_EQ(VlDigits(c.digits).NumBits(), c.bits) << Hex(VlDigits(c.digits));

  const TvlPoint v = Vl("80010002");  // bits 1, 16 and 31
  EXPECT_EQ(v.TakeBit(1), 1u);
  EXPECT_EQ(v.TakeBit(0), 0u);
  EXPECT_EQ(v.TakeBit(16), 1u);
  EXPECT_EQ(v.TakeBit(31), 1u);
  EXPECT_EQ(v.TakeBit(32), 0u);  // beyond the length
  EXPECT_EQ(v.TakeBit(-1), 0u);
  EXPECT_EQ(v.TakeBit(100000), 0u);
}

TEST(TvlPoint, Shifts) {
  struct Case {
    const char* before;
    bool left;
    int s;
    const char* after;
    int length;
  };
  const Case cases[] = {
      {"FFFF", true, 16, "FFFF0000", 2},  // top digit 0xFFFF: grows by one digit
      {"7FFF", true, 1, "FFFE", 1},       // no bit leaves the top digit
      {"8000", true, 1, "00010000", 2},   {"12345678", true, 4, "000123456780", 3},
      {"7FFF", false, 15, "", 0},  // below 2^15: zero with length 0
      {"00010000", false, 16, "0001", 1}, {"123456789ABC", false, 4, "0123456789AB", 3},
  };
  for (const auto& c : cases) {
    TvlPoint v = Vl(c.before);
    if (c.left)
      v.ShiftLeft(c.s);
    else
      v.ShiftRight(c.s);
    EXPECT_EQ(Hex(v), c.after) << c.before << (c.left ? " << " : " >> ") << c.s;
    EXPECT_EQ(v.length(), c.length) << c.before;
  }
}

TEST(TvlPoint, ShiftLeftAtCapacityLosesTopBitsInsideTheCells) {
  TvlPoint v = VlDigits(std::vector<uint32_t>(19, 0xFFFF));
  v.ShiftLeft(16);
  EXPECT_EQ(v.length(), 19);
  EXPECT_EQ(v.Digit(1), 0u);
  EXPECT_EQ(v.Digit(19), 0xFFFFu);
}

TEST(TvlPoint, AddPropagatesCarry) {
  TvlPoint acc = Vl("FFFFFFFFFFFF");
  acc.Add(Vl("FFFF"));
  EXPECT_EQ(Hex(acc), "000100000000FFFE");

  TvlPoint empty;  // SetSmall(0) added to zero keeps the one-digit form; the next Add replaces it
  TvlPoint zero_digit;
  zero_digit.SetSmall(0);
  empty.Add(zero_digit);
  EXPECT_EQ(empty.length(), 1);
  empty.ShiftLeft(16);
  EXPECT_EQ(empty.length(), 1);
  empty.Add(Vl("ABCD"));
  EXPECT_EQ(Hex(empty), "ABCD");

  TvlPoint longer = Vl("0001");
  longer.Add(Vl("FFFF00000000"));
  EXPECT_EQ(Hex(longer), "FFFF00000001");
}

TEST(TvlPoint, AddAtCapacityDropsTheCarryInsideTheCells) {
  TvlPoint acc = VlDigits(std::vector<uint32_t>(19, 0xFFFF));
  acc.Add(Vl("0001"));
  EXPECT_EQ(acc.length(), 19);
  EXPECT_TRUE(acc.is_zero());
}

TEST(TvlPoint, MulSmall) {
  TvlPoint largest17 = VlDigits(std::vector<uint32_t>(17, 0xFFFF));
  TvlPoint tripled;
  tripled.MulSmall(largest17, 3);
  EXPECT_EQ(tripled.length(), 18);
  EXPECT_EQ(tripled.Digit(18), 2u);
  EXPECT_EQ(tripled.Digit(1), 0xFFFDu);

  TvlPoint v = Vl("5555");
  v.MulSmall(v, 3);  // in place
  EXPECT_EQ(Hex(v), "FFFF");
  v.MulSmall(v, 1);
  EXPECT_EQ(Hex(v), "FFFF");
  v.MulSmall(v, 0);
  EXPECT_EQ(v.length(), 0);

  TvlPoint full = VlDigits(std::vector<uint32_t>(19, 0xFFFF));
  full.MulSmall(full, 3);  // a 20th digit would be needed: dropped, never written
  EXPECT_EQ(full.length(), 19);
}

TEST(TvlPoint, FillRandomGivesSeventeenFreshDigits) {
  TvlPoint a, b;
  a.FillRandom();
  b.FillRandom();
  EXPECT_GE(a.length(), 15);  // a zero top digit is a 1 in 65536 event, two in 2^32
  EXPECT_LE(a.length(), 17);
  EXPECT_NE(Hex(a), Hex(b));

  TvlPoint with_high;  // digits 18 and 19 keep what the caller left there
  with_high.set_digit(19, 7);
  with_high.FillRandom();
  EXPECT_EQ(with_high.length(), 19);
  EXPECT_EQ(with_high.Digit(19), 7u);
}

TEST(TvlPoint, SettersStayInsideTheCells) {
  TvlPoint v;
  v.set_length(1000);
  EXPECT_EQ(v.length(), 19);
  v.set_length(-3);
  EXPECT_EQ(v.length(), 0);
  v.set_digit(20, 5);
  v.set_digit(0, 5);
  EXPECT_EQ(v.length(), 0);
  EXPECT_EQ(v.Digit(20), 0u);
  v.set_digit(1, 0x12345);
  EXPECT_EQ(v.Digit(1), 0x2345u);
}

}  // namespace
}  // namespace kestrel
