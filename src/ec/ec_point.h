// TecPoint: a point of the curve y^2 + x*y = x^3 + b over GF(2^255), b the constant 161, in
// affine coordinates. The point at infinity has x and y both zero; (0, sqrt(b)) is the one
// ordinary point with x zero (it has order 2). Scalars are used as they are: the engine never
// reduces them modulo the order of the base point G.
//
// A packed point is one long integer: 2*x + YBit for x nonzero, 1 for (0, sqrt(b)), 0 for
// infinity. Public keys and exchanged values travel in this form.
#pragma once
#include "ec/field_element.h"
#include "ec/long_integer.h"

namespace kestrel {

class TecPoint {
 public:
  TgfPoint x;
  TgfPoint y;

  TecPoint() = default;  // the point at infinity
  TecPoint(const TecPoint&) = default;
  TecPoint& operator=(const TecPoint&) = default;
  virtual ~TecPoint() = default;

  void SetBase(bool base);           // true: G; false: infinity
  void Add(const TecPoint& q);       // this := this + q
  void Subtract(const TecPoint& q);  // this := this - q
  void Double();                     // this := 2 * this
  // this := k * this by the signed-digit method on h = 3k: the reference method, affine with
  // an inversion per step. Correct for a normalised k of at most 18 digits (3k must fit in
  // the 19 digits of a TvlPoint); other values give some point, never undefined behaviour.
  void Multiply(const TvlPoint& k);
  // Sets y from x and the wanted y-bit; false when x has no point on the curve (y unchanged).
  bool CalcY(int ybit);
  int YBit() const;              // 0 when x is zero, else LowBit of y / x
  void Pack(TvlPoint& k) const;  // k := the packed form
  // this := the point whose packed form is k. Returns false when k holds no point: x would be
  // 2^255 or more (the point is then left as it was), or x has no y on the curve (x is taken
  // and y keeps its old value, as callers that ignore the result have always seen).
  bool Unpack(const TvlPoint& k);
  void PackX(TvlPoint& k) const;  // k := the 15-bit groups of x

  bool is_infinity() const { return x.is_zero() && y.is_zero(); }
  bool Equal(const TecPoint& q) const { return x.Equal(q.x) && y.Equal(q.y); }
  bool on_curve() const;  // y^2 + x*y = x^3 + b; infinity counts as on the curve
};

// The curve coefficient b, the constant element 161.
inline constexpr uint32_t kCurveB = 161;

}  // namespace kestrel
