// Fast scalar multiplication against the engine's affine double-and-add, written out in
// fast_test_reference.h, on both kernels.
#include "ec/fast_curve.h"
#include "ec/fast_curve_kernel.h"
#include "ec/fast_field_element.h"
#include "fast_test_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kestrel::ec {
namespace {

namespace ref = test_reference;
using Scalar = std::vector<uint16_t>;

std::vector<const CurveKernel*> kernels() {
  std::vector<const CurveKernel*> list{&portable_curve_kernel()};
  if (clmul_supported()) list.push_back(&clmul_curve_kernel());
  return list;
}

AffinePoint to_affine(const CurvePoint& p) {
  if (p.infinity) return {};
  return {to_polynomial_basis(p.x), to_polynomial_basis(p.y), false};
}

CurvePoint to_curve(const AffinePoint& p) {
  if (p.infinity) return {};
  return {to_composite_basis(p.x), to_composite_basis(p.y), false};
}

CurvePoint kernel_multiply(const CurveKernel& kernel, const CurvePoint& p, const Scalar& k) {
  return to_curve(kernel.multiply(to_affine(p), k));
}

std::string describe(const CurvePoint& p) {
  if (p.infinity) return "infinity";
  std::string s = "x:";
  for (uint16_t u : p.x) s += " " + std::to_string(u);
  s += " y:";
  for (uint16_t u : p.y) s += " " + std::to_string(u);
  return s;
}

std::string describe(const Scalar& k) {
  std::string s = std::to_string(k.size()) + " digits:";
  for (uint16_t d : k) s += " " + std::to_string(d);
  return s;
}

Scalar random_scalar(std::mt19937_64& rng, int digits) {
  Scalar k(static_cast<std::size_t>(digits));
  for (auto& d : k) d = static_cast<uint16_t>(rng());
  return k;
}

// Scalars that reach every path: none and zero digits, the small multiples, leading zero
// digits, the longest all-ones scalar, and random ones of every length from 1 to 19 digits.
std::vector<Scalar> test_scalars(std::mt19937_64& rng) {
  std::vector<Scalar> scalars{{}, {0}, {1}, {2}, {3}, {4}, {0, 0, 0}, {1, 0, 0, 0}, {0, 1}, Scalar(19, 0xFFFF)};
  for (int digits = 1; digits <= 19; ++digits) scalars.push_back(random_scalar(rng, digits));
  return scalars;
}

bool equal(const CurvePoint& a, const CurvePoint& b) {
  if (a.infinity || b.infinity) return a.infinity == b.infinity;
  return a.x == b.x && a.y == b.y;
}

TEST(FastCurve, OnCurve) {
  const CurvePoint& g = fast_base_point();
  EXPECT_TRUE(equal(g, ref::to_curve_point(ref::base())));
  EXPECT_TRUE(fast_on_curve(g));
  CurvePoint moved = g;
  moved.y[16] ^= 1;
  EXPECT_FALSE(fast_on_curve(moved));
  CurvePoint unreduced = g;
  unreduced.x[3] |= 0x8000;
  EXPECT_FALSE(fast_on_curve(unreduced));
  EXPECT_FALSE(fast_on_curve(CurvePoint{}));
  std::mt19937_64 rng(10);
  EXPECT_TRUE(fast_on_curve(ref::to_curve_point(ref::random_point(rng))));
}

TEST(FastCurve, MultiplyMatchesReference) {
  std::mt19937_64 rng(11);
  const std::vector<ref::Point> points{ref::base(), ref::random_point(rng), ref::random_point(rng)};
  const std::vector<Scalar> scalars = test_scalars(rng);
  for (std::size_t s = 0; s < scalars.size(); ++s) {
    const ref::Point& p = points[s % points.size()];
    const CurvePoint expected = ref::to_curve_point(ref::multiply(p, scalars[s]));
    SCOPED_TRACE(describe(scalars[s]));
    EXPECT_TRUE(equal(fast_multiply(ref::to_curve_point(p), scalars[s]), expected));
    for (const CurveKernel* kernel : kernels()) {
      EXPECT_TRUE(equal(kernel_multiply(*kernel, ref::to_curve_point(p), scalars[s]), expected)) << kernel->name;
    }
  }
  EXPECT_TRUE(fast_multiply(CurvePoint{}, Scalar{5}).infinity);
}

// The point of order 2, T = (0, sqrt(161)), and a point Q of order 4 (2Q = T): their multiples
// run through infinity and T, where the ladder's special cases live.
TEST(FastCurve, SmallOrderPoints) {
  ref::Element sqrt_b = ref::constant(161), fourth_root_b;
  for (int i = 0; i < 254; ++i) {
    if (i == 253) fourth_root_b = sqrt_b;  // 161^(2^253)
    sqrt_b = ref::sqr(sqrt_b);
  }
  const ref::Point t{ref::Element{}, sqrt_b};
  ASSERT_TRUE(ref::on_curve(t));
  ref::Element x = fourth_root_b;
  const ref::Element beta = ref::add(x, ref::mul(ref::constant(161), ref::inv(ref::sqr(x))));
  ASSERT_EQ(beta[0] & 1, 0) << "a point of order 4 exists";
  ref::Element half_trace = beta;
  for (int i = 0; i < 127; ++i) half_trace = ref::add(ref::sqr(ref::sqr(half_trace)), beta);
  const ref::Point q{x, ref::mul(x, half_trace)};
  ASSERT_TRUE(ref::on_curve(q));
  ASSERT_EQ(ref::dbl(q).x, ref::Element{});

  std::mt19937_64 rng(12);
  const ref::Point mixed = ref::plus(ref::random_point(rng), q);
  for (const ref::Point& p : {t, q, mixed}) {
    for (uint16_t k = 0; k <= 9; ++k) {
      const Scalar scalar{k, 0};
      const CurvePoint expected = ref::to_curve_point(ref::multiply(p, scalar));
      SCOPED_TRACE("k = " + std::to_string(k));
      for (const CurveKernel* kernel : kernels()) {
        const CurvePoint got = kernel_multiply(*kernel, ref::to_curve_point(p), scalar);
        EXPECT_TRUE(equal(got, expected)) << kernel->name << ": " << describe(got) << " vs " << describe(expected);
      }
    }
  }
}

TEST(FastCurve, BaseMatchesLadder) {
  std::mt19937_64 rng(13);
  std::vector<Scalar> scalars = test_scalars(rng);
  scalars.push_back(random_scalar(rng, 20));  // longer than the comb: the ladder takes it
  scalars.push_back(Scalar(19, 0xFFFF));
  for (const CurveKernel* kernel : kernels()) {
    SCOPED_TRACE(kernel->name);
    BaseCombTable table;
    kernel->build_base_table(table, to_affine(fast_base_point()));
    ASSERT_TRUE(table.usable);
    for (const Scalar& k : scalars) {
      SCOPED_TRACE(describe(k));
      const CurvePoint ladder = kernel_multiply(*kernel, fast_base_point(), k);
      AffinePoint comb;
      if (kernel->multiply_base(table, k, comb)) {
        EXPECT_TRUE(equal(to_curve(comb), ladder));
      } else {
        EXPECT_GT(k.size(), 19u);
      }
      EXPECT_TRUE(equal(fast_multiply_base(k), ladder));
    }
  }
}

// An addition of a point to itself or to its negative inside the comb cannot be met with the
// base point's real table (it would take a multiple of the group order), so a doctored table
// forces it: low[1] = P and low[3] = +-2P make k = 2^62 + 3 add 2P to 2P (or to -2P).
TEST(FastCurve, CombReportsExceptionalAdditions) {
  std::mt19937_64 rng(15);
  const ref::Point p = ref::random_point(rng);
  const ref::Point p2 = ref::dbl(p);
  const Scalar k{3, 0, 0, 0x4000};  // bits 0, 1 and 62
  for (const CurveKernel* kernel : kernels()) {
    SCOPED_TRACE(kernel->name);
    BaseCombTable table;
    for (auto& entry : table.low) entry = to_affine(ref::to_curve_point(ref::random_point(rng)));
    for (auto& entry : table.high) entry = to_affine(ref::to_curve_point(ref::random_point(rng)));
    table.usable = true;
    table.low[1] = to_affine(ref::to_curve_point(p));
    AffinePoint out;
    table.low[3] = to_affine(ref::to_curve_point(ref::plus(p2, p)));
    ASSERT_TRUE(kernel->multiply_base(table, k, out));  // 2P + 3P, an ordinary sum
    EXPECT_TRUE(equal(to_curve(out), ref::to_curve_point(ref::multiply(p, Scalar{5}))));
    table.low[3] = to_affine(ref::to_curve_point(p2));
    EXPECT_FALSE(kernel->multiply_base(table, k, out));
    table.low[3] = to_affine(ref::to_curve_point(ref::negate(p2)));
    EXPECT_FALSE(kernel->multiply_base(table, k, out));
  }
}

TEST(FastCurve, MultiplicationCommutes) {
  std::mt19937_64 rng(14);
  for (int round = 0; round < 4; ++round) {
    const Scalar a = random_scalar(rng, 15), c = random_scalar(rng, 17);
    const CurvePoint ac = fast_multiply(fast_multiply_base(c), a);
    const CurvePoint ca = fast_multiply(fast_multiply_base(a), c);
    EXPECT_FALSE(ac.infinity);
    EXPECT_TRUE(equal(ac, ca));
    EXPECT_TRUE(fast_on_curve(ac));
  }
}

}  // namespace
}  // namespace kestrel::ec
