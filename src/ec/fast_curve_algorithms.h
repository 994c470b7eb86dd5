// Field and curve algorithms in the polynomial basis GF(2)[X]/(X^255 + X^52 + 1), written
// once over a multiplication backend and compiled by each kernel file (fast_kernel_*.cpp).
// Include only from those files: each instantiates it with a backend of its own in an unnamed
// namespace, possibly under a different instruction-set target.
//
// Backend requirements (static member functions):
//   void multiply_wide(uint64_t (&out)[8], const FieldElement& a, const FieldElement& b);
//   void square_wide(uint64_t (&out)[8], const FieldElement& a);
// both giving the unreduced 509-bit carry-less product.
#pragma once
#include "ec/fast_curve_kernel.h"
#include "ec/fast_field_element.h"
#include "ec/field_basis_table.h"
#include "platform/secure_memory.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrel::ec {

template <class Backend>
struct CurveAlgorithms {
  using Fe = FieldElement;
  static constexpr std::uint64_t kLow63 = ~std::uint64_t{0} >> 1;

  // ---- field ----

  static Fe add(const Fe& a, const Fe& b) { return {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2], a[3] ^ b[3]}; }

  // X^255 = X^52 + 1: the bits from 255 up fold back twice (the second fold is at most 52 bits).
  static Fe reduce(const std::uint64_t (&c)[8]) {
    static_assert(kFieldBits == 255 && kFieldMiddleTerm == 52, "reduction written for X^255 + X^52 + 1");
    std::uint64_t high[4];
    for (int i = 0; i < 4; ++i) high[i] = (c[i + 3] >> 63) | (c[i + 4] << 1);
    Fe r{c[0] ^ high[0] ^ (high[0] << 52), c[1] ^ high[1] ^ (high[1] << 52) ^ (high[0] >> 12),
         c[2] ^ high[2] ^ (high[2] << 52) ^ (high[1] >> 12),
         (c[3] & kLow63) ^ high[3] ^ (high[3] << 52) ^ (high[2] >> 12)};
    const std::uint64_t fold = (r[3] >> 63) | ((high[3] >> 12) << 1);
    r[3] &= kLow63;
    r[0] ^= fold ^ (fold << 52);
    r[1] ^= fold >> 12;
    return r;
  }

  static Fe mul(const Fe& a, const Fe& b) {
    std::uint64_t wide[8];
    Backend::multiply_wide(wide, a, b);
    return reduce(wide);
  }

  static Fe sqr(const Fe& a) {
    std::uint64_t wide[8];
    Backend::square_wide(wide, a);
    return reduce(wide);
  }

  static Fe sqr_times(Fe a, int times) {
    for (int i = 0; i < times; ++i) a = sqr(a);
    return a;
  }

  // Itoh-Tsujii: a^-1 = (a^(2^254 - 1))^2, with b_k = a^(2^k - 1) along the chain
  // 1, 2, 3, 6, 7, 14, 15, 30, 31, 62, 63, 126, 127, 254 (13 multiplications). 0 gives 0.
  static Fe invert(const Fe& a) {
    Fe b = a;  // b_1
    int k = 1;
    for (int step = 0; step < 6; ++step) {
      b = mul(sqr_times(b, k), b);  // b_2k
      k *= 2;
      b = mul(sqr(b), a);  // b_2k+1
      k += 1;
    }
    b = mul(sqr_times(b, k), b);  // b_254
    return sqr(b);
  }

  // All ones when a is zero, else zero; no branch.
  static std::uint64_t zero_mask(const Fe& a) {
    const std::uint64_t t = a[0] | a[1] | a[2] | a[3];
    return ((t | (0 - t)) >> 63) - 1;
  }
  static bool is_zero(const Fe& a) { return zero_mask(a) != 0; }

  static void conditional_swap(Fe& a, Fe& b, std::uint64_t mask) {
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t t = (a[i] ^ b[i]) & mask;
      a[i] ^= t;
      b[i] ^= t;
    }
  }

  static Fe select(const Fe& if_set, const Fe& if_clear, std::uint64_t mask) {
    return {(if_set[0] & mask) | (if_clear[0] & ~mask), (if_set[1] & mask) | (if_clear[1] & ~mask),
            (if_set[2] & mask) | (if_clear[2] & ~mask), (if_set[3] & mask) | (if_clear[3] & ~mask)};
  }

  static Fe one() { return {1, 0, 0, 0}; }

  // b = 161 and sqrt(b) = b^(2^254), in this basis, computed once per backend.
  struct Constants {
    Fe b, sqrt_b;
  };
  static const Constants& constants() {
    static const Constants c = [] {
      Units units{};
      units[0] = 161;
      const Fe b = to_polynomial_basis(units);
      return Constants{b, sqr_times(b, 254)};
    }();
    return c;
  }

  // ---- curve: affine points ----

  static bool on_curve(const AffinePoint& p) {
    if (p.infinity) return false;
    const Fe x2 = sqr(p.x);
    const Fe left = add(sqr(p.y), mul(p.x, p.y));
    const Fe right = add(mul(x2, p.x), constants().b);
    return is_zero(add(left, right));
  }

  // ---- scalar multiplication: Montgomery ladder, x-only Lopez-Dahab coordinates ----

  // R0 = (x0 : z0) and R1 = (x1 : z1) with R1 - R0 = P throughout; (X : 0) is infinity.
  struct LadderState {
    Fe x0, z0, x1, z1;
  };

  // R1 := R0 + R1 (difference P, x-coordinate px), R0 := 2 R0. The formulas stay right when
  // either operand is infinity or the point of order 2, as long as px is nonzero.
  static void ladder_step(LadderState& s, const Fe& px, const Fe& sqrt_b) {
    const Fe t1 = mul(s.x0, s.z1);
    const Fe t2 = mul(s.x1, s.z0);
    s.z1 = sqr(add(t1, t2));
    s.x1 = add(mul(px, s.z1), mul(t1, t2));
    const Fe x0_squared = sqr(s.x0);
    const Fe z0_squared = sqr(s.z0);
    s.z0 = mul(x0_squared, z0_squared);
    s.x0 = sqr(add(x0_squared, mul(sqrt_b, z0_squared)));  // X^4 + b Z^4
  }

  static AffinePoint multiply(const AffinePoint& p, std::span<const uint16_t> scalar) {
    if (p.infinity) return {};
    if (is_zero(p.x)) {
      // The point of order 2: odd multiples are the point, even ones infinity.
      if (!scalar.empty() && (scalar[0] & 1u)) return p;
      return {};
    }
    LadderState s{one(), Fe{}, p.x, one()};  // (infinity, P)
    const Fe sqrt_b = constants().sqrt_b;
    std::uint64_t previous_bit = 0;
    for (std::size_t i = scalar.size() * 16; i-- > 0;) {
      const std::uint64_t bit = (scalar[i / 16] >> (i % 16)) & 1u;
      const std::uint64_t mask = 0 - (bit ^ previous_bit);
      conditional_swap(s.x0, s.x1, mask);
      conditional_swap(s.z0, s.z1, mask);
      previous_bit = bit;
      ladder_step(s, p.x, sqrt_b);
    }
    const std::uint64_t mask = 0 - previous_bit;
    conditional_swap(s.x0, s.x1, mask);
    conditional_swap(s.z0, s.z1, mask);
    AffinePoint result = recover_y(p, s);
    secure_wipe(&s, sizeof s);
    return result;
  }

  // kP from kP = (x0 : z0), (k+1)P = (x1 : z1) and P = (x, y), x nonzero:
  //   x_k = x0 / z0,  y_k = (x_k + x) [(x_k + x)(x_k+1 + x) + x^2 + y] / x + y,
  // with one inversion of x z0 z1. The formula needs x_k != x unless kP = P, which holds:
  // kP = -P means (k+1)P = infinity, handled first.
  static AffinePoint recover_y(const AffinePoint& p, const LadderState& s) {
    if (is_zero(s.z0)) return {};                           // kP = infinity
    if (is_zero(s.z1)) return {p.x, add(p.x, p.y), false};  // kP = -P
    struct {
      Fe z0z1, x_z0, x_z1, inverse, numerator;
    } t;  // derived from kP: wiped below
    t.z0z1 = mul(s.z0, s.z1);
    t.x_z0 = mul(p.x, s.z0);
    t.x_z1 = mul(p.x, s.z1);
    t.inverse = invert(mul(p.x, t.z0z1));  // 1 / (x z0 z1)
    t.numerator = add(mul(add(s.x0, t.x_z0), add(s.x1, t.x_z1)), mul(add(sqr(p.x), p.y), t.z0z1));
    AffinePoint r;
    r.infinity = false;
    r.x = mul(mul(s.x0, t.x_z1), t.inverse);
    r.y = add(mul(mul(add(r.x, p.x), t.numerator), t.inverse), p.y);
    secure_wipe(&t, sizeof t);
    return r;
  }

  // ---- fixed-base comb, Lopez-Dahab projective (X, Y, Z) with x = X/Z, y = Y/Z^2 ----

  struct ProjectivePoint {
    Fe x, y, z;  // z = 0: infinity
  };

  // 2Q for a = 0, b = sqrt_b^2: Z' = X^2 Z^2, X' = X^4 + b Z^4, Y' = b Z^4 Z' + X' (Y^2 + b Z^4).
  // Infinity and the point of order 2 both give Z' = 0.
  static ProjectivePoint double_point(const ProjectivePoint& q, const Fe& sqrt_b) {
    const Fe x_squared = sqr(q.x);
    const Fe z_squared = sqr(q.z);
    const Fe c = mul(sqrt_b, z_squared);
    const Fe b_z4 = sqr(c);
    ProjectivePoint r;
    r.z = mul(x_squared, z_squared);
    r.x = sqr(add(x_squared, c));
    r.y = add(mul(b_z4, r.z), mul(r.x, add(sqr(q.y), b_z4)));
    return r;
  }

  // Q + (x2, y2) for a finite Q whose x differs from x2 (b_term != 0); `b_term` is returned so
  // that the caller can tell the exceptional case.
  static ProjectivePoint add_affine(const ProjectivePoint& q, const Fe& x2, const Fe& y2, Fe& b_term) {
    const Fe z_squared = sqr(q.z);
    const Fe a = add(mul(y2, z_squared), q.y);
    b_term = add(mul(x2, q.z), q.x);
    const Fe c = mul(q.z, b_term);
    const Fe d = mul(sqr(b_term), c);
    ProjectivePoint r;
    r.z = sqr(c);
    const Fe e = mul(a, c);
    r.x = add(add(sqr(a), d), e);
    const Fe f = add(r.x, mul(x2, r.z));
    const Fe g = mul(add(x2, y2), sqr(r.z));
    r.y = add(mul(add(e, r.z), f), g);
    return r;
  }

  static AffinePoint to_affine(const ProjectivePoint& q) {
    if (is_zero(q.z)) return {};
    Fe inverse = invert(q.z);
    const AffinePoint r{mul(q.x, inverse), mul(q.y, sqr(inverse)), false};
    secure_wipe(&inverse, sizeof inverse);
    return r;
  }

  // Affine sum for building the table; false when x1 = x2 (never the case for the base point's
  // table entries, whose multiples are far below the group order).
  static bool add_affine_points(const AffinePoint& p, const AffinePoint& q, AffinePoint& sum) {
    const Fe dx = add(p.x, q.x);
    if (p.infinity || q.infinity || is_zero(dx)) return false;
    const Fe lambda = mul(add(p.y, q.y), invert(dx));
    sum.x = add(add(sqr(lambda), lambda), dx);
    sum.y = add(add(mul(lambda, add(p.x, sum.x)), sum.x), p.y);
    sum.infinity = false;
    return true;
  }

  static bool double_times(const AffinePoint& p, int times, AffinePoint& out) {
    ProjectivePoint q{p.x, p.y, one()};
    const Fe sqrt_b = constants().sqrt_b;
    for (int i = 0; i < times; ++i) q = double_point(q, sqrt_b);
    out = to_affine(q);
    return !out.infinity;
  }

  static void build_base_table(BaseCombTable& table, const AffinePoint& base) {
    table = BaseCombTable{};
    bool ok = !base.infinity;
    AffinePoint teeth[kBaseCombTeeth];  // 2^(62 i) G
    teeth[0] = base;
    for (int i = 1; i < kBaseCombTeeth && ok; ++i) ok = double_times(teeth[i - 1], kBaseCombSpacing, teeth[i]);
    for (int c = 1; c < kBaseCombEntries && ok; ++c) {
      const int lowest = std::countr_zero(static_cast<unsigned>(c));
      const int rest = c & (c - 1);
      if (rest == 0) {
        table.low[c] = teeth[lowest];
      } else {
        ok = add_affine_points(table.low[rest], teeth[lowest], table.low[c]);
      }
      if (ok) ok = double_times(table.low[c], kBaseCombSpacing / 2, table.high[c]);
    }
    table.usable = ok;
  }

  // Bits j, j + 62, ..., j + 248 of the scalar as a column index; bits past the digits are 0.
  static unsigned comb_column(std::span<const uint16_t> scalar, int j) {
    unsigned column = 0;
    for (int i = 0; i < kBaseCombTeeth; ++i) {
      const std::size_t bit = static_cast<std::size_t>(j + i * kBaseCombSpacing);
      if (bit < scalar.size() * 16) column |= ((scalar[bit / 16] >> (bit % 16)) & 1u) << i;
    }
    return column;
  }

  // Reads entry `column` by touching every entry, so the memory pattern does not tell it.
  static void lookup(const std::array<AffinePoint, kBaseCombEntries>& entries, unsigned column, Fe& x, Fe& y) {
    x = Fe{};
    y = Fe{};
    for (unsigned e = 1; e < kBaseCombEntries; ++e) {
      const std::uint64_t mask = 0 - ((static_cast<std::uint64_t>(e ^ column) - 1) >> 63);
      for (int w = 0; w < 4; ++w) {
        x[w] |= entries[e].x[w] & mask;
        y[w] |= entries[e].y[w] & mask;
      }
    }
  }

  // Q := Q + entries[column], entry 0 meaning infinity; Q infinite takes the entry as it is.
  // Q = +-entry is flagged in `exceptional` instead of handled.
  static void comb_add(ProjectivePoint& q, const std::array<AffinePoint, kBaseCombEntries>& entries, unsigned column,
                       std::uint64_t& exceptional) {
    Fe x2, y2, b_term;
    lookup(entries, column, x2, y2);
    const std::uint64_t present =
        0 - ((static_cast<std::uint64_t>(column) | (0 - static_cast<std::uint64_t>(column))) >> 63);
    const std::uint64_t q_infinite = zero_mask(q.z);
    const ProjectivePoint sum = add_affine(q, x2, y2, b_term);
    exceptional |= present & ~q_infinite & zero_mask(b_term);
    const std::uint64_t take_sum = present & ~q_infinite;
    const std::uint64_t take_entry = present & q_infinite;
    q.x = select(sum.x, select(x2, q.x, take_entry), take_sum);
    q.y = select(sum.y, select(y2, q.y, take_entry), take_sum);
    q.z = select(sum.z, select(one(), q.z, take_entry), take_sum);
    secure_wipe(&x2, sizeof x2);
    secure_wipe(&y2, sizeof y2);
  }

  static bool multiply_base(const BaseCombTable& table, std::span<const uint16_t> scalar, AffinePoint& out) {
    if (!table.usable || scalar.size() * 16 > static_cast<std::size_t>(kBaseCombBits)) return false;
    constexpr int kHalf = kBaseCombSpacing / 2;
    const Fe sqrt_b = constants().sqrt_b;
    ProjectivePoint q{one(), Fe{}, Fe{}};  // infinity
    std::uint64_t exceptional = 0;
    for (int j = kHalf - 1; j >= 0; --j) {
      q = double_point(q, sqrt_b);
      comb_add(q, table.low, comb_column(scalar, j), exceptional);
      comb_add(q, table.high, comb_column(scalar, j + kHalf), exceptional);
    }
    out = to_affine(q);
    secure_wipe(&q, sizeof q);
    return exceptional == 0;
  }

  static const CurveKernel& kernel(const char* name) {
    static const CurveKernel k{name, &mul, &sqr, &invert, &on_curve, &multiply, &build_base_table, &multiply_base};
    return k;
  }
};

}  // namespace kestrel::ec
