// The curve arithmetic behind fast_curve.h, in the polynomial basis, compiled twice: with
// carry-less multiplication instructions (PCLMULQDQ) and in portable C++. fast_curve.cpp picks
// the first one the processor supports; tests run both.
#pragma once
#include "ec/fast_field_element.h"

#include <array>
#include <cstdint>
#include <span>

namespace kestrel::ec {

// Fixed-base comb for scalars of up to kBaseCombBits bits: kBaseCombTeeth teeth spaced
// kBaseCombSpacing bits apart, and a second table for the upper half of the columns.
inline constexpr int kBaseCombTeeth = 5;
inline constexpr int kBaseCombSpacing = 62;
inline constexpr int kBaseCombBits = kBaseCombTeeth * kBaseCombSpacing;  // 310 >= 19 digits
inline constexpr int kBaseCombEntries = 1 << kBaseCombTeeth;

struct BaseCombTable {
  // low[c] = sum of 2^(62 i) G over the set bits i of c; high[c] = 2^31 low[c]. Entry 0 unused.
  std::array<AffinePoint, kBaseCombEntries> low{};
  std::array<AffinePoint, kBaseCombEntries> high{};
  bool usable = false;  // false if an entry met an exceptional case while being built
};

struct CurveKernel {
  const char* name;
  FieldElement (*multiply_field)(const FieldElement& a, const FieldElement& b);
  FieldElement (*square_field)(const FieldElement& a);
  FieldElement (*invert_field)(const FieldElement& a);  // 0 -> 0
  bool (*on_curve)(const AffinePoint& p);
  // k*P by the x-only ladder, for any point P of the curve (infinity included).
  AffinePoint (*multiply)(const AffinePoint& p, std::span<const uint16_t> scalar);
  void (*build_base_table)(BaseCombTable& table, const AffinePoint& base);
  // k*base from the comb; false when the scalar is too long or an addition met an exceptional
  // case, and then `out` is meaningless and the ladder must be used.
  bool (*multiply_base)(const BaseCombTable& table, std::span<const uint16_t> scalar, AffinePoint& out);
};

// The base point G in the composite representation.
const CurvePoint& fast_base_point();

const CurveKernel& portable_curve_kernel();
// Only call when clmul_supported() says so.
const CurveKernel& clmul_curve_kernel();
bool clmul_supported();

}  // namespace kestrel::ec
