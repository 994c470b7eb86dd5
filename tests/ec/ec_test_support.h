// Helpers shared by the engine tests: building long integers and field elements, random
// scalars and points, and the reference scalar multiplication that any faster method behind
// ScalarMultiply must agree with.
#pragma once
#include "ec/ec_point.h"
#include "ec/field_element.h"
#include "ec/key_text.h"
#include "ec/long_integer.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kestrel::test {

// The long integer of a hex text (whole 4-character chunks, most significant first).
inline TvlPoint Vl(const std::string& hex) {
  TvlPoint v;
  ECCrypt::HexToVl(hex, v);
  return v;
}

inline std::string Hex(const TvlPoint& v) {
  return ECCrypt::VlToHex(v);
}

// The long integer with the given digits, least significant first (length = digits.size()).
inline TvlPoint VlDigits(const std::vector<uint32_t>& digits) {
  TvlPoint v;
  v.set_length(static_cast<int>(digits.size()));
  for (std::size_t i = 0; i < digits.size(); ++i) v.set_digit(static_cast<int>(i) + 1, digits[i]);
  return v;
}

inline TgfPoint Gf(const std::array<uint16_t, 17>& units) {
  TgfPoint p;
  p.set_units(units);
  return p;
}

inline TgfPoint GfSmall(uint32_t w) {
  TgfPoint p;
  p.SetSmall(w);
  return p;
}

inline TgfPoint RandomGf(std::mt19937& rng) {
  std::array<uint16_t, 17> units{};
  for (auto& u : units) u = static_cast<uint16_t>(rng() & 0x7FFF);
  return Gf(units);
}

// A normalised scalar of exactly `digits` digits (top digit nonzero).
inline TvlPoint RandomScalar(std::mt19937& rng, int digits) {
  TvlPoint k;
  k.set_length(digits);
  for (int i = 1; i <= digits; ++i) k.set_digit(i, rng() & 0xFFFF);
  if (digits > 0 && k.Digit(digits) == 0) k.set_digit(digits, 1);
  return k;
}

inline TecPoint Base() {
  TecPoint g;
  g.SetBase(true);
  return g;
}

// A random point of the curve: a random x with a y on the curve.
inline TecPoint RandomPoint(std::mt19937& rng) {
  for (;;) {
    TecPoint p;
    p.x = RandomGf(rng);
    if (!p.x.is_zero() && p.CalcY(static_cast<int>(rng() & 1))) return p;
  }
}

// The reference scalar multiplication: the affine signed-digit method on h = 3k, exactly as
// the engine has always computed it. ScalarMultiply must give the same coordinates.
inline TecPoint ReferenceMultiply(const TecPoint& p, const TvlPoint& k) {
  TecPoint result(p);
  result.Multiply(k);
  return result;
}

}  // namespace kestrel::test
