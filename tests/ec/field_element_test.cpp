// Field elements of GF(2^255): the small-field tables, the field laws on random elements, the
// trace shortcut, square roots, the quadratic solver and packing; plus the mended zero square
// and the bounds that keep unreduced or oversized operands safe.
#include "ec/field_element.h"

#include "ec/field_tables.h"
#include "ec_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace kestrel {
namespace {

using test::Gf;
using test::GfSmall;
using test::RandomGf;

TgfPoint Product(const TgfPoint& p, const TgfPoint& q) {
  TgfPoint r;
  r.Multiply(p, q);
  return r;
}

TgfPoint Sum(const TgfPoint& p, const TgfPoint& q) {
  TgfPoint r;
  r.Add(p, q);
  return r;
}

TEST(FieldTables, KnownEntries) {
  const FieldTables& t = field_tables();
  EXPECT_EQ(t.exp[0], 1);
  EXPECT_EQ(t.exp[1], 2);
  EXPECT_EQ(t.exp[15], 3);  // z^15 = z + 1
  EXPECT_EQ(t.exp[32767], 1);
  EXPECT_EQ(t.log[0], 32767);
  EXPECT_EQ(t.log[1], 0);
  EXPECT_EQ(t.log[3], 15);
  // z generates the whole group: every nonzero element appears once.
  std::vector<bool> seen(32768, false);
  for (int i = 0; i < 32767; ++i) {
    ASSERT_FALSE(seen[t.exp[i]]) << i;
    seen[t.exp[i]] = true;
    ASSERT_EQ(t.log[t.exp[i]], i);
  }
}

TEST(FieldTables, BuiltOnceForAllThreads) {
  std::vector<const FieldTables*> seen(4);
  std::vector<std::thread> threads;
  for (auto& s : seen) threads.emplace_back([&s] { s = &field_tables(); });
  for (auto& t : threads) t.join();
  for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(TgfPoint, AddMultiplyIdentities) {
  std::mt19937 rng(1);
  const TgfPoint one = GfSmall(1);
  const TgfPoint zero;
  for (int round = 0; round < 20; ++round) {
    const TgfPoint a = RandomGf(rng), b = RandomGf(rng), c = RandomGf(rng);
    EXPECT_EQ(Sum(a, a).length(), 0);
    EXPECT_TRUE(Product(a, one).Equal(a));
    EXPECT_TRUE(Product(a, zero).is_zero());
    EXPECT_TRUE(Product(a, b).Equal(Product(b, a)));
    EXPECT_TRUE(Product(Product(a, b), c).Equal(Product(a, Product(b, c))));
    EXPECT_TRUE(Product(a, Sum(b, c)).Equal(Sum(Product(a, b), Product(a, c))));
    TgfPoint square;
    square.Square(a);
    EXPECT_TRUE(square.Equal(Product(a, a)));
    EXPECT_LE(square.length(), 17);
  }
}

TEST(TgfPoint, SquareOfZeroIsZero) {
  TgfPoint zero, r = GfSmall(5);
  r.Square(zero);
  EXPECT_EQ(r.length(), 0);
  TgfPoint in_place;
  in_place.Square(in_place);
  EXPECT_EQ(in_place.length(), 0);
}

TEST(TgfPoint, Invert) {
  TgfPoint r;
  ASSERT_TRUE(r.Invert(GfSmall(1)));
  EXPECT_TRUE(r.Equal(GfSmall(1)));

  std::mt19937 rng(2);
  for (int round = 0; round < 50; ++round) {
    const TgfPoint a = round < 5 ? GfSmall((rng() & 0x7FFF) | 1) : RandomGf(rng);
    TgfPoint inverse;
    ASSERT_TRUE(inverse.Invert(a));
    const TgfPoint product = Product(a, inverse);
    EXPECT_EQ(product.length(), 1);
    EXPECT_EQ(product.unit(1), 1u);
  }

  TgfPoint untouched = GfSmall(77);
  EXPECT_FALSE(untouched.Invert(TgfPoint()));
  EXPECT_TRUE(untouched.Equal(GfSmall(77)));
  EXPECT_FALSE(untouched.Invert(GfSmall(0)));  // a zero constant in one-unit form, too
  EXPECT_TRUE(untouched.Equal(GfSmall(77)));

  TgfPoint self = RandomGf(rng);  // destination may be the operand
  const TgfPoint original = self;
  ASSERT_TRUE(self.Invert(self));
  EXPECT_EQ(Product(self, original).unit(1), 1u);
}

TEST(TgfPoint, TraceIsBitZeroOfTheConstantTerm) {
  // The full trace p + p^2 + p^4 + ... + p^(2^254) against the shortcut.
  std::mt19937 rng(3);
  for (int round = 0; round < 8; ++round) {
    const TgfPoint p = RandomGf(rng);
    TgfPoint power = p, trace = p;
    for (int i = 1; i < 255; ++i) {
      power.Square(power);
      trace.Add(trace, power);
    }
    ASSERT_LE(trace.length(), 1);
    EXPECT_EQ(static_cast<int>(trace.unit(1)), p.Trace());
  }
}

TEST(TgfPoint, SqrtSmallOf161SquaresBack) {
  TgfPoint root;
  root.SqrtSmall(161);
  EXPECT_EQ(root.length(), 1);
  TgfPoint square;
  square.Square(root);
  EXPECT_TRUE(square.Equal(GfSmall(161)));
}

TEST(TgfPoint, QuadSolve) {
  std::mt19937 rng(4);
  for (int round = 0; round < 10; ++round) {
    TgfPoint beta = RandomGf(rng);
    if (beta.Trace() == 1) beta.FlipLowBit();
    TgfPoint t;
    ASSERT_TRUE(t.QuadSolve(beta));
    TgfPoint check;
    check.Square(t);
    check.Add(check, t);
    EXPECT_TRUE(check.Equal(beta));
  }
  TgfPoint odd = GfSmall(161), untouched = GfSmall(9);  // bit 0 of unit 1 set: no solution
  EXPECT_FALSE(untouched.QuadSolve(odd));
  EXPECT_TRUE(untouched.Equal(GfSmall(9)));
}

TEST(TgfPoint, DivSmallAndAddShifted) {
  std::mt19937 rng(5);
  const TgfPoint a = RandomGf(rng);
  TgfPoint divided = a;
  divided.DivSmall(1234);
  EXPECT_TRUE(Product(divided, GfSmall(1234)).Equal(a));

  TgfPoint f = GfSmall(1);  // 1 + 3 * t^2 * (t + 1) = 1 + 3t^2 + 3t^3
  TgfPoint g;
  g.AddShifted(1, 0, GfSmall(1));
  EXPECT_TRUE(g.Equal(GfSmall(1)));
  const std::array<uint16_t, 17> t_plus_1 = {1, 1};
  ASSERT_TRUE(f.AddShifted(3, 2, Gf(t_plus_1)));
  EXPECT_EQ(f.length(), 4);
  EXPECT_EQ(f.unit(1), 1u);
  EXPECT_EQ(f.unit(2), 0u);
  EXPECT_EQ(f.unit(3), 3u);
  EXPECT_EQ(f.unit(4), 3u);
  EXPECT_FALSE(f.AddShifted(3, 35, Gf(t_plus_1)));  // would pass 36 units: refused
  EXPECT_EQ(f.length(), 4);
}

TEST(TgfPoint, ReduceUsesTheFieldPolynomial) {
  // t^17 = t^3 + 1: the product t^16 * t reduces to that.
  std::array<uint16_t, 17> t16{}, t1{};
  t16[16] = 1;
  t1[1] = 1;
  const TgfPoint r = Product(Gf(t16), Gf(t1));
  EXPECT_EQ(r.length(), 4);
  EXPECT_EQ(r.unit(1), 1u);
  EXPECT_EQ(r.unit(4), 1u);
  EXPECT_EQ(r.unit(2) | r.unit(3), 0u);
}

TEST(TgfPoint, PackUnpackRoundTrip) {
  std::mt19937 rng(6);
  for (int round = 0; round < 30; ++round) {
    const TgfPoint p = round == 0 ? TgfPoint() : RandomGf(rng);
    TvlPoint k;
    p.Pack(k);
    EXPECT_LE(k.NumBits(), 255);
    TgfPoint back;
    ASSERT_TRUE(back.Unpack(k));
    EXPECT_TRUE(back.Equal(p));
  }
  // Units are 15-bit groups, unit 1 lowest.
  const std::array<uint16_t, 17> units = {0x7FFF, 1};
  TvlPoint k;
  Gf(units).Pack(k);
  EXPECT_EQ(test::Hex(k), "FFFF");  // 0x7FFF + 1 * 2^15
}

TEST(TgfPoint, UnpackRefusesValuesOfTwoToThe255OrMore) {
  TvlPoint big;  // 2^255: a 16th digit with bit 15 set
  big.set_length(16);
  big.set_digit(16, 0x8000);
  TgfPoint x = GfSmall(3);
  EXPECT_FALSE(x.Unpack(big));
  EXPECT_TRUE(x.is_zero());
  TvlPoint largest = test::VlDigits(std::vector<uint32_t>(19, 0xFFFF));
  EXPECT_FALSE(x.Unpack(largest));
  TvlPoint below = test::VlDigits(std::vector<uint32_t>(16, 0xFFFF));  // 2^256 - 1
  EXPECT_FALSE(x.Unpack(below));
  below.set_digit(16, 0x7FFF);  // 2^255 - 1: seventeen units of 0x7FFF
  ASSERT_TRUE(x.Unpack(below));
  EXPECT_EQ(x.length(), 17);
}

TEST(TgfPoint, OperandsOfMoreThan17UnitsAreReducedFirst) {
  // An AddShifted sum can hold up to 36 units; products of it stay inside the cells.
  TgfPoint wide;
  ASSERT_TRUE(wide.AddShifted(5, 35, GfSmall(1)));
  EXPECT_EQ(wide.length(), 36);
  TgfPoint product, square, inverse;
  product.Multiply(wide, wide);
  square.Square(wide);
  EXPECT_TRUE(product.Equal(square));
  EXPECT_LE(product.length(), 17);
  ASSERT_TRUE(inverse.Invert(wide));
  TgfPoint reduced = wide;
  reduced.Reduce();
  EXPECT_EQ(Product(inverse, reduced).unit(1), 1u);
}

}  // namespace
}  // namespace kestrel
