// Fast scalar multiplication on the curve y^2 + x*y = x^3 + 161 over GF(2^255), bit-exact with
// the affine double-and-add of the engine: the same group element comes out for every scalar.
// Points travel in the engine's composite representation (17 units of GF(2^15)); inside, the
// arithmetic runs in an isomorphic polynomial basis with carry-less multiplication, a
// Montgomery ladder in Lopez-Dahab x-only coordinates and, for the base point, a fixed-base comb.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace kestrel::ec {

using Units = std::array<uint16_t, 17>;  // composite representation, reduced, each unit < 32768

struct CurvePoint {
  Units x{};
  Units y{};
  bool infinity = true;
};

// k*P for a point P on the curve (the caller has checked that), of any order: the check that
// a point from outside has the prime order multiplies such unvetted points through here.
// scalar: 16-bit digits, least significant first, any count 0..19 (leading zero digits
// allowed; more digits are accepted too). The running time depends on the digit count only,
// never on the digit values, except for results that are the point at infinity or when an
// intermediate point meets an exceptional case (group-order coincidences, not reachable by
// chance for a point of order n). The point at infinity and the point (0, sqrt(161)) are
// returned as such when they are the result; P = infinity or P = (0, sqrt(161)) are also
// handled.
CurvePoint fast_multiply(const CurvePoint& p, std::span<const uint16_t> scalar);

// k*G for the base point G, from a table built once per process (thread-safe).
CurvePoint fast_multiply_base(std::span<const uint16_t> scalar);

// True when p is a finite point whose coordinates satisfy y^2 + x*y = x^3 + 161; false for the
// point at infinity and for coordinates with a unit of 32768 or more.
bool fast_on_curve(const CurvePoint& p);

}  // namespace kestrel::ec
