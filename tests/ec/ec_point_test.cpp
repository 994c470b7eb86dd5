// Curve points: the base point and its packed form, the group law, the signed-digit scalar
// multiplication against plain repeated addition, and the small-order points that the
// component refuses. Also the agreement of ScalarMultiply with the reference method, which
// guards any faster method plugged in behind it.
#include "ec/ec_point.h"

#include "ec/scalar_multiply.h"
#include "ec_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace kestrel {
namespace {

using test::Base;
using test::Hex;
using test::RandomPoint;
using test::RandomScalar;
using test::ReferenceMultiply;
using test::Vl;

constexpr const char* kPackedBase = "ADFB978D44F59DC198532DC012D5CE9FD6359E4414468371316A9288052F7199";

TvlPoint Small(uint32_t w) {
  TvlPoint v;
  v.SetSmall(w);
  return v;
}

// The point (0, sqrt(b)), of order 2.
TecPoint OrderTwoPoint() {
  TecPoint p;
  p.y.SqrtSmall(kCurveB);
  return p;
}

TEST(TecPoint, BaseIsOnTheCurveAndPacksToItsKnownText) {
  const TecPoint g = Base();
  EXPECT_TRUE(g.on_curve());
  EXPECT_EQ(g.YBit(), 1);
  TvlPoint packed;
  g.Pack(packed);
  EXPECT_EQ(Hex(packed), kPackedBase);
  TecPoint back;
  ASSERT_TRUE(back.Unpack(packed));
  EXPECT_TRUE(back.Equal(g));
}

TEST(TecPoint, GroupLaw) {
  std::mt19937 rng(10);
  const TecPoint p = RandomPoint(rng), q = RandomPoint(rng), s = RandomPoint(rng);
  TecPoint sum = p;
  sum.Add(q);
  EXPECT_TRUE(sum.on_curve());
  TecPoint other_order = q;
  other_order.Add(p);
  EXPECT_TRUE(sum.Equal(other_order));
  TecPoint left = sum, right = q;  // (p + q) + s = p + (q + s)
  left.Add(s);
  right.Add(s);
  TecPoint p_plus_right = p;
  p_plus_right.Add(right);
  EXPECT_TRUE(left.Equal(p_plus_right));

  TecPoint back = sum;
  back.Subtract(q);
  EXPECT_TRUE(back.Equal(p));
  TecPoint none = p;
  none.Subtract(p);
  EXPECT_TRUE(none.is_infinity());
  TecPoint unchanged = p;
  unchanged.Add(TecPoint());
  EXPECT_TRUE(unchanged.Equal(p));
  TecPoint from_infinity;
  from_infinity.Add(p);
  EXPECT_TRUE(from_infinity.Equal(p));
  TecPoint doubled = p, added = p;
  doubled.Double();
  added.Add(p);
  EXPECT_TRUE(doubled.Equal(added));
  EXPECT_TRUE(doubled.on_curve());
}

TEST(TecPoint, MultiplyAgreesWithRepeatedAddition) {
  std::mt19937 rng(11);
  const TecPoint p = RandomPoint(rng);
  TecPoint repeated;  // infinity, then p, 2p, ...
  for (uint32_t k = 0; k <= 40; ++k) {
    EXPECT_TRUE(ReferenceMultiply(p, Small(k)).Equal(repeated)) << k;
    repeated.Add(p);
  }
  TecPoint zero_length = p;
  zero_length.Multiply(TvlPoint());
  EXPECT_TRUE(zero_length.is_infinity());
  TecPoint doubled = p;
  doubled.Double();
  EXPECT_TRUE(ReferenceMultiply(p, Small(2)).Equal(doubled));
  EXPECT_TRUE(ReferenceMultiply(p, Small(1)).Equal(p));
}

TEST(TecPoint, MultiplicationCommutesOnTheBasePoint) {
  std::mt19937 rng(12);
  for (int digits : {15, 17}) {
    const TvlPoint a = RandomScalar(rng, digits), c = RandomScalar(rng, 15);
    const TecPoint ac = ReferenceMultiply(ReferenceMultiply(Base(), a), c);
    const TecPoint ca = ReferenceMultiply(ReferenceMultiply(Base(), c), a);
    EXPECT_TRUE(ac.Equal(ca)) << Hex(a) << " " << Hex(c);
    EXPECT_TRUE(ac.on_curve());
  }
}

TEST(TecPoint, ScalarMultiplyAgreesWithTheReferenceMethod) {
  std::mt19937 rng(13);
  std::vector<TvlPoint> scalars = {TvlPoint(), Small(0), Small(1), Small(2), Small(3)};
  for (int digits = 1; digits <= 18; ++digits) scalars.push_back(RandomScalar(rng, digits));
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    const TecPoint p = i % 2 == 0 ? Base() : RandomPoint(rng);
    TecPoint fast = p;
    ScalarMultiply(fast, scalars[i]);
    const TecPoint reference = ReferenceMultiply(p, scalars[i]);
    EXPECT_TRUE(fast.Equal(reference)) << Hex(scalars[i]);
    EXPECT_EQ(fast.x.length(), reference.x.length());
    EXPECT_EQ(fast.y.length(), reference.y.length());
  }
}

TEST(TecPoint, PackUnpackRoundTrip) {
  std::mt19937 rng(14);
  for (int round = 0; round < 10; ++round) {
    const TecPoint p = RandomPoint(rng);
    TvlPoint packed;
    p.Pack(packed);
    EXPECT_LE(packed.NumBits(), 256);
    TecPoint back;
    ASSERT_TRUE(back.Unpack(packed));
    EXPECT_TRUE(back.Equal(p));
  }
  TvlPoint packed;
  TecPoint().Pack(packed);
  EXPECT_EQ(packed.length(), 0);
  TecPoint infinity = Base();
  ASSERT_TRUE(infinity.Unpack(packed));
  EXPECT_TRUE(infinity.is_infinity());
}

TEST(TecPoint, CalcYFailureLeavesYAndIsReported) {
  std::mt19937 rng(15);
  // About half of all x have no point; find one.
  TecPoint p = Base();
  const TgfPoint base_y = p.y;
  for (;;) {
    p.x = test::RandomGf(rng);
    if (!p.CalcY(0)) break;
    p.y = base_y;
  }
  EXPECT_TRUE(p.y.Equal(base_y));
  TvlPoint packed;
  p.x.Pack(packed);
  packed.ShiftLeft(1);
  TecPoint target = Base();
  EXPECT_FALSE(target.Unpack(packed));
  EXPECT_TRUE(target.y.Equal(base_y));
}

TEST(TecPoint, UnpackRefusesAnXOfTwoToThe255OrMore) {
  TvlPoint packed = test::VlDigits(std::vector<uint32_t>(17, 0xFFFF));  // x = 2^271 - 1
  TecPoint p = Base();
  EXPECT_FALSE(p.Unpack(packed));
  EXPECT_TRUE(p.Equal(Base()));  // left as it was
}

TEST(TecPoint, SmallOrderPoints) {
  const TecPoint two = OrderTwoPoint();
  EXPECT_TRUE(two.on_curve());
  TvlPoint packed;
  two.Pack(packed);
  EXPECT_EQ(Hex(packed), "0001");
  TecPoint back;
  ASSERT_TRUE(back.Unpack(packed));
  EXPECT_TRUE(back.Equal(two));
  TecPoint doubled = two;
  doubled.Double();
  EXPECT_TRUE(doubled.is_infinity());

  // Halving (0, sqrt(b)): x(2P) = x^2 + b/x^2 vanishes for x^4 = b, so the two points with
  // x = b^(1/4) have order 4. They cannot be halved again (Trace(x) = Trace(b) = 1), so the
  // curve has no point of order 8.
  TgfPoint sqrt_b;
  sqrt_b.SqrtSmall(kCurveB);
  for (int ybit : {0, 1}) {
    TecPoint four;
    four.x.SqrtSmall(sqrt_b.unit(1));
    ASSERT_TRUE(four.CalcY(ybit));
    EXPECT_TRUE(four.on_curve());
    EXPECT_EQ(four.x.Trace(), 1);
    TecPoint twice = four;
    twice.Double();
    EXPECT_TRUE(twice.Equal(two));
    twice.Double();
    EXPECT_TRUE(twice.is_infinity());
  }
}

}  // namespace
}  // namespace kestrel
