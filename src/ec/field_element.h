// TgfPoint: a field element of GF(2^255) (the legacy name says point; it holds none), built
// as polynomials of degree below 17 in t over the small field GF(2^15), modulo t^17 + t^3 + 1.
// Cell 0 is the length (units in use, 0..36); cells 1..36 are the units, unit i the
// coefficient of t^(i-1), each 0..32767. Zero has length 0; a reduced element has at most 17
// units and a nonzero top unit. Unreduced intermediate products use up to 33 units.
//
// Every operation stays inside the 37 cells and terminates for any contents: an operand with
// more than 17 units is reduced before it is multiplied, squared or inverted, and Unpack refuses
// values of 2^255 or more instead of producing such operands. Destinations may alias operands.
#pragma once
#include "ec/long_integer.h"

#include <array>
#include <cstdint>
#include <span>

namespace kestrel {

class TgfPoint {
 public:
  static constexpr int kUnits = 17;     // units of a reduced element
  static constexpr int kMaxUnits = 36;  // cells available for unreduced intermediates

  TgfPoint() = default;  // zero
  TgfPoint(const TgfPoint&) = default;
  TgfPoint& operator=(const TgfPoint&) = default;
  ~TgfPoint();

  void Clear();
  void CopyFrom(const TgfPoint& p);
  void SetSmall(uint32_t w);                            // the constant w & 0x7FFF (length 1, also for 0)
  bool Equal(const TgfPoint& q) const;                  // same length and same units
  void Add(const TgfPoint& p, const TgfPoint& q);       // this := p + q
  void Multiply(const TgfPoint& p, const TgfPoint& q);  // this := p * q, reduced
  void Square(const TgfPoint& p);                       // this := p^2, reduced; zero gives zero
  void Reduce();                                        // this := this mod (t^17 + t^3 + 1)
  bool Invert(const TgfPoint& a);                       // this := 1/a; false (this untouched) for zero
  void DivSmall(uint32_t w);                            // every unit divided by the nonzero constant w
  // this := this + alpha * t^j * g for a nonzero constant alpha; false (this untouched) when
  // the sum would not fit in 36 units.
  bool AddShifted(uint32_t alpha, int j, const TgfPoint& g);
  void SqrtSmall(uint32_t s);            // this := square root of the constant s
  int Trace() const;                     // 0 for zero, else bit 0 of unit 1
  int LowBit() const;                    // 0 for zero, else bit 0 of unit 1
  void FlipLowBit();                     // unit 1 ^= 1, length unchanged
  bool QuadSolve(const TgfPoint& beta);  // this := t with t^2 + t = beta; false if Trace(beta) = 1
  void Pack(TvlPoint& k) const;          // k := sum of unit_i * 2^(15(i-1))
  // this := the 15-bit groups of v. Returns false, leaving zero, when v is 2^255 or more
  // (it would give more than 17 units, which no element of the field has).
  bool Unpack(const TvlPoint& v);
  void SetBaseCoordinate(bool x);  // x (true) or y (false) of the base point

  int length() const { return cells_[0]; }
  uint32_t unit(int i) const { return (i >= 1 && i <= kMaxUnits) ? static_cast<uint32_t>(cells_[i]) : 0; }
  bool is_zero() const { return cells_[0] == 0; }
  // Loads 17 coefficients (unit 1 first, each masked to 15 bits) and gives the reduced form.
  void set_units(std::span<const uint16_t, kUnits> units);

 private:
  void drop_zero_top_units();

  std::array<int32_t, kMaxUnits + 1> cells_{};
};

}  // namespace kestrel
