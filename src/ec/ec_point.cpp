#include "ec/ec_point.h"

namespace kestrel {

void TecPoint::SetBase(bool base) {
  if (base) {
    x.SetBaseCoordinate(true);
    y.SetBaseCoordinate(false);
  } else {
    x.Clear();
    y.Clear();
  }
}

void TecPoint::Add(const TecPoint& q) {
  if (q.is_infinity()) return;
  if (is_infinity()) {
    *this = q;
    return;
  }
  if (x.Equal(q.x)) {
    if (y.Equal(q.y)) {
      Double();
    } else {
      SetBase(false);
    }
    return;
  }
  TgfPoint sum_y, sum_x, inverse, slope, x3;
  sum_y.Add(y, q.y);
  sum_x.Add(x, q.x);
  inverse.Invert(sum_x);  // sum_x is nonzero: equal x values were handled above
  slope.Multiply(sum_y, inverse);
  x3.Square(slope);
  x3.Add(x3, slope);
  x3.Add(x3, sum_x);
  sum_x.Add(x, x3);  // old x + x3
  inverse.Multiply(slope, sum_x);
  inverse.Add(inverse, x3);
  y.Add(inverse, y);
  x = x3;
}

void TecPoint::Subtract(const TecPoint& q) {
  TecPoint negative;
  negative.x = q.x;
  negative.y.Add(q.x, q.y);
  Add(negative);
}

void TecPoint::Double() {
  TgfPoint inverse, slope, x3, t;
  inverse.Invert(x);  // x zero: the inversion fails, inverse stays zero and the result is infinity
  slope.Multiply(y, inverse);
  slope.Add(slope, x);
  x3.Square(slope);
  x3.Add(x3, slope);
  t.Square(x);
  y.Multiply(slope, x3);
  y.Add(t, y);
  y.Add(y, x3);
  x = x3;
}

void TecPoint::Multiply(const TvlPoint& k) {
  TecPoint r(*this);
  SetBase(false);
  TvlPoint h;
  h.MulSmall(k, 3);
  const int z = h.NumBits() - 1;
  // Each bit pair (h_i, k_i) with i >= 1 is a signed digit: +1 where only h has it, -1 where
  // only k has it; r runs through 2^i times the point.
  for (int i = 1;; ++i) {
    const uint32_t hi = h.TakeBit(i);
    const uint32_t ki = k.TakeBit(i);
    if (hi == 1 && ki == 0) Add(r);
    if (hi == 0 && ki == 1) Subtract(r);
    if (i >= z) break;
    r.Double();
  }
}

bool TecPoint::CalcY(int ybit) {
  if (x.is_zero()) {
    y.SqrtSmall(kCurveB);
    return true;
  }
  TgfPoint x2, rhs, b;
  b.SetSmall(kCurveB);
  x2.Square(x);
  rhs.Multiply(x2, x);
  rhs.Add(rhs, b);
  if (rhs.is_zero()) {  // x^3 = b: y = 0 (the other solution y = x has the other y-bit)
    y.Clear();
    return true;
  }
  // With y = x*z the equation becomes z^2 + z = x + b/x^2.
  x2.DivSmall(kCurveB);
  TgfPoint beta;
  beta.Invert(x2);
  beta.Add(x, beta);
  if (beta.Trace() == 1) return false;
  TgfPoint z;
  z.QuadSolve(beta);
  if (z.LowBit() != ybit) z.FlipLowBit();
  y.Multiply(x, z);
  return true;
}

int TecPoint::YBit() const {
  if (x.is_zero()) return 0;
  TgfPoint inverse, ratio;
  inverse.Invert(x);
  ratio.Multiply(y, inverse);
  return ratio.LowBit();
}

void TecPoint::Pack(TvlPoint& k) const {
  k.Clear();
  if (!x.is_zero()) {
    x.Pack(k);
    k.ShiftLeft(1);
    TvlPoint bit;
    bit.SetSmall(static_cast<uint32_t>(YBit()));
    k.Add(bit);
  } else if (!y.is_zero()) {
    k.SetSmall(1);
  }
}

bool TecPoint::Unpack(const TvlPoint& k) {
  const int ybit = k.length() == 0 ? 0 : static_cast<int>(k.Digit(1) & 1);
  TvlPoint packed_x(k);
  packed_x.ShiftRight(1);
  TgfPoint new_x;
  if (!new_x.Unpack(packed_x)) return false;
  x = new_x;
  if (!x.is_zero() || ybit == 1) return CalcY(ybit);
  y.Clear();
  return true;
}

void TecPoint::PackX(TvlPoint& k) const {
  x.Pack(k);
}

bool TecPoint::on_curve() const {
  if (is_infinity()) return true;
  TgfPoint lhs, xy, rhs, b;
  lhs.Square(y);
  xy.Multiply(x, y);
  lhs.Add(lhs, xy);
  rhs.Square(x);
  rhs.Multiply(rhs, x);
  b.SetSmall(kCurveB);
  rhs.Add(rhs, b);
  return lhs.Equal(rhs);
}

}  // namespace kestrel
