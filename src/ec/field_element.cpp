/*
 * Implements GF(2^255) arithmetic on polynomials of 17 units over GF(2^15). A product of two
 * nonzero units comes from the shared tables as exp[log a + log b]. Multiply and Square build
 * unreduced products of up to 33 units and finish with Reduce, which folds the units above 17 back
 * in using t^17 = t^3 + 1. Invert runs a Euclid loop built on AddShifted and DivSmall, while
 * QuadSolve and SqrtSmall repeat Square. Pack and Unpack convert to and from a TvlPoint in 15-bit
 * groups, low unit first.
 */
#include "ec/field_element.h"

#include "ec/field_tables.h"
#include "platform/secure_memory.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr int kOrder = FieldTables::kOrder;

// Units of the base point, constant term first.
constexpr std::array<int32_t, 17> kBaseX = {14540, 1327, 9488,  17834, 7049,  17512, 18562, 3431, 20459,
                                            21966, 37,   19639, 3266,  23004, 10398, 26083, 22269};
constexpr std::array<int32_t, 17> kBaseY = {12711, 26098, 6340,  13330, 29576, 21697, 21403, 18946, 19719,
                                            4822,  30993, 15198, 20238, 8559,  11250, 6516,  8410};

}  // namespace

TgfPoint::~TgfPoint() {
  // The units are overwritten on destruction so that coordinates do not remain in released memory.
  secure_wipe(cells_.data(), sizeof cells_);
}

void TgfPoint::Clear() {
  cells_.fill(0);
}

void TgfPoint::CopyFrom(const TgfPoint& p) {
  cells_ = p.cells_;
}

void TgfPoint::SetSmall(uint32_t w) {
  cells_[0] = 1;
  cells_[1] = static_cast<int32_t>(w & 0x7FFF);
}

bool TgfPoint::Equal(const TgfPoint& q) const {
  // Lengths are compared first, so an unreduced element and its reduced form compare unequal; only
  // reduced operands compare by value.
  if (cells_[0] != q.cells_[0]) return false;
  for (int i = 1; i <= cells_[0]; ++i)
    if (cells_[i] != q.cells_[i]) return false;
  return true;
}

void TgfPoint::Add(const TgfPoint& p, const TgfPoint& q) {
  const int lp = p.length();
  const int lq = q.length();
  std::array<int32_t, kMaxUnits + 1> sum{};
  // With different lengths the top unit of the longer operand passes through unchanged, so the sum
  // keeps that length. With equal lengths the top units may cancel, so the highest nonzero unit is
  // tracked instead.
  if (lp != lq) {
    const TgfPoint& longer = lp > lq ? p : q;
    const int shorter_length = std::min(lp, lq);
    for (int i = 1; i <= shorter_length; ++i) sum[i] = p.cells_[i] ^ q.cells_[i];
    for (int i = shorter_length + 1; i <= longer.length(); ++i) sum[i] = longer.cells_[i];
    sum[0] = longer.length();
  } else {
    int top = 0;
    for (int i = 1; i <= lp; ++i) {
      sum[i] = p.cells_[i] ^ q.cells_[i];
      if (sum[i] != 0) top = i;
    }
    sum[0] = top;
  }
  cells_ = sum;
  secure_wipe(sum.data(), sizeof sum);
}

void TgfPoint::Multiply(const TgfPoint& p, const TgfPoint& q) {
  if (p.is_zero() || q.is_zero()) {
    Clear();
    return;
  }
  // Operands longer than a reduced element are reduced first, so the product fits in 33 units.
  if (p.length() > kUnits || q.length() > kUnits) {
    TgfPoint rp(p), rq(q);
    rp.Reduce();
    rq.Reduce();
    Multiply(rp, rq);
    return;
  }
  // Raw pointers in this inner loop: it carries nearly all of the curve arithmetic.
  const FieldTables& t = field_tables();
  const uint16_t* exp = t.exp.data();
  const uint16_t* log = t.log.data();
  const int lp = p.length();
  const int lq = q.length();
  const int32_t* pu = p.cells_.data();
  const int32_t* qu = q.cells_.data();
  int32_t log_q[kUnits + 1];
  // The logarithms of q's units are taken once; -1 marks a zero unit, which has no logarithm and
  // adds nothing.
  for (int j = 1; j <= lq; ++j) log_q[j] = qu[j] == 0 ? -1 : log[qu[j]];
  std::array<int32_t, kMaxUnits + 1> product{};
  int32_t* out = product.data();
  for (int i = lp; i >= 1; --i) {
    if (pu[i] == 0) continue;
    const int log_p = log[pu[i]];
    // row[j] is unit i + j - 1: t^(i-1) times t^(j-1) lands at t^(i+j-2). For example, 17 units
    // times 17 units reach unit 33.
    int32_t* row = out + i - 1;
    for (int j = lq; j >= 1; --j) {
      if (log_q[j] < 0) continue;
      int s = log_p + log_q[j];
      // Each logarithm is below 32767, so one subtraction brings the sum back into the table's
      // range.
      if (s >= kOrder) s -= kOrder;
      row[j] ^= exp[s];
    }
  }
  // The top units of p and q are nonzero and GF(2^15) has no zero divisors, so unit lp + lq - 1 is
  // nonzero and this length is exact.
  product[0] = lp + lq - 1;
  cells_ = product;
  secure_wipe(product.data(), sizeof product);
  secure_wipe(log_q, sizeof log_q);
  Reduce();
}

void TgfPoint::Square(const TgfPoint& p) {
  if (p.length() > kUnits) {
    TgfPoint reduced(p);
    reduced.Reduce();
    Square(reduced);
    return;
  }
  // Zero squares to zero; the length rule 2*len - 1 would otherwise give -1.
  if (p.is_zero()) {
    Clear();
    return;
  }
  const FieldTables& t = field_tables();
  const int n = p.length();
  cells_[0] = p.cells_[0];
  // Downwards, so that p may be this object: unit 2i-1 is written only after unit i is read.
  for (int i = n; i >= 1; --i) {
    const int32_t u = p.cells_[i];
    cells_[2 * i] = 0;
    // In characteristic 2 the cross terms cancel, so unit i (t^(i-1)) squared lands in unit 2i-1
    // with value exp[2 log u]. The even units in between are zero; for example, 17 units give 33.
    cells_[2 * i - 1] = u == 0 ? 0 : t.exp[(2 * t.log[u]) % kOrder];
  }
  cells_[0] = 2 * n - 1;
  Reduce();
}

void TgfPoint::Reduce() {
  const int n = length();
  if (n <= kUnits) return;
  // Unit i stands for t^(i-1) = t^(i-18)(t^3 + 1), so its value moves to units i-17 and i-14. The
  // loop runs downwards because for i above 31 the target i-14 is itself above 17 and must be
  // folded on a later pass. For example, 33 feeds units 16 and 19, and 19 later feeds units 2 and
  // 5.
  for (int i = n; i >= kUnits + 1; --i) {
    const int32_t top = cells_[i];
    cells_[i - 17] ^= top;  // t^17 = t^3 + 1
    cells_[i - 14] ^= top;
    cells_[i] = 0;
  }
  // Every unit above 17 is now zero, so the length is capped at 17 before the zero top units are
  // trimmed.
  cells_[0] = kUnits;
  drop_zero_top_units();
}

bool TgfPoint::Invert(const TgfPoint& a) {
  TgfPoint f(a);
  f.Reduce();
  f.drop_zero_top_units();
  if (f.is_zero()) return false;
  const FieldTables& t = field_tables();
  TgfPoint b, d, g;
  b.SetSmall(1);
  g.cells_[0] = 18;  // t^17 + t^3 + 1
  g.cells_[1] = g.cells_[4] = g.cells_[18] = 1;
  bool g_was_reduced = false;
  // Each step cancels the top unit of f or g, so the sum of their lengths (at most 35) falls
  // every round; the bound only guards against contents that break that.
  for (int round = 0; round < 64; ++round) {
    // Throughout the loop, b*a equals f and d*a equals g modulo t^17 + t^3 + 1, with d starting at
    // zero. Once the polynomial just reduced is a constant c, its cofactor divided by c is the
    // inverse.
    if (!g_was_reduced && f.length() == 1) {
      b.DivSmall(static_cast<uint32_t>(f.cells_[1]));
      b.Reduce();
      CopyFrom(b);
      return true;
    }
    if (g_was_reduced && g.length() == 1) {
      d.DivSmall(static_cast<uint32_t>(g.cells_[1]));
      d.Reduce();
      CopyFrom(d);
      return true;
    }
    if (f.is_zero() || g.is_zero()) return false;
    // The longer polynomial is the one reduced, and f is reduced when the lengths are equal. The
    // same multiple is added to its cofactor so that the invariant keeps holding.
    g_was_reduced = g.length() > f.length();
    TgfPoint& reduced = g_was_reduced ? g : f;
    TgfPoint& other = g_was_reduced ? f : g;
    TgfPoint& reduced_cofactor = g_was_reduced ? d : b;
    TgfPoint& other_cofactor = g_was_reduced ? b : d;
    const int j = reduced.length() - other.length();
    // alpha is the ratio of the two top units, so adding alpha * t^j times the other polynomial
    // cancels the top unit of the reduced one.
    int log_alpha = (t.log[reduced.cells_[reduced.length()]] - t.log[other.cells_[other.length()]]) % kOrder;
    if (log_alpha < 0) log_alpha += kOrder;
    const uint32_t alpha = t.exp[log_alpha];
    if (!reduced.AddShifted(alpha, j, other) || !reduced_cofactor.AddShifted(alpha, j, other_cofactor)) return false;
  }
  return false;
}

void TgfPoint::DivSmall(uint32_t w) {
  w &= 0x7FFF;
  if (w == 0) return;
  const FieldTables& t = field_tables();
  const int log_w = t.log[w];
  for (int i = 1; i <= length(); ++i) {
    if (cells_[i] == 0) continue;
    // Division subtracts the logarithm of w. Adding kOrder first keeps s positive, and exp[32767]
    // = 1 covers the case s equals kOrder.
    int s = t.log[cells_[i]] + kOrder - log_w;
    if (s > kOrder) s -= kOrder;
    cells_[i] = t.exp[s];
  }
}

bool TgfPoint::AddShifted(uint32_t alpha, int j, const TgfPoint& g) {
  alpha &= 0x7FFF;
  if (alpha == 0 || j < 0 || g.length() + j > kMaxUnits) return false;
  // Writing into this object while reading g would change g's units in the middle of the loop, so
  // an aliased g is copied first.
  if (&g == this) {
    const TgfPoint copy(g);
    return AddShifted(alpha, j, copy);
  }
  const FieldTables& t = field_tables();
  const uint16_t* exp = t.exp.data();
  const uint16_t* log = t.log.data();
  const int log_alpha = log[alpha];
  int32_t* f = cells_.data();
  const int32_t* gu = g.cells_.data();
  int n = f[0];
  while (n < gu[0] + j) f[++n] = 0;
  f[0] = n;
  for (int i = gu[0]; i >= 1; --i) {
    if (gu[i] == 0) continue;
    int s = log[gu[i]] + log_alpha;
    if (s > kOrder) s -= kOrder;
    f[i + j] ^= exp[s];
  }
  // The top units may cancel here, which is how Invert shortens f or g.
  drop_zero_top_units();
  return true;
}

void TgfPoint::SqrtSmall(uint32_t s) {
  // Squaring 254 times gives s^(2^254) = s^(1/2) in GF(2^255). The constant is masked to 15
  // bits, so that it always indexes the tables.
  Clear();
  SetSmall(s);
  for (int round = 0; round < 127; ++round) {
    Square(*this);
    Square(*this);
  }
}

int TgfPoint::Trace() const {
  return is_zero() ? 0 : (cells_[1] & 1);
}

int TgfPoint::LowBit() const {
  return is_zero() ? 0 : (cells_[1] & 1);
}

void TgfPoint::FlipLowBit() {
  cells_[1] ^= 1;
}

bool TgfPoint::QuadSolve(const TgfPoint& beta) {
  if (beta.Trace() == 1) return false;
  const TgfPoint b(beta);  // this may be beta
  TgfPoint half_trace(b);
  for (int round = 0; round < 127; ++round) {
    half_trace.Square(half_trace);
    half_trace.Square(half_trace);
    half_trace.Add(half_trace, b);
  }
  CopyFrom(half_trace);
  return true;
}

void TgfPoint::Pack(TvlPoint& k) const {
  k.Clear();
  TvlPoint unit_value;
  // Horner's rule from the top unit: each step shifts the total left by 15 bits and adds the next
  // unit. For example, if units 1 and 2 are 3 and 5, the result is 5*2^15 + 3.
  for (int i = length(); i >= 1; --i) {
    k.ShiftLeft(15);
    unit_value.SetSmall(static_cast<uint32_t>(cells_[i]));
    k.Add(unit_value);
  }
}

bool TgfPoint::Unpack(const TvlPoint& v) {
  Clear();
  TvlPoint rest(v);
  int n = 0;
  while (rest.length() > 0) {
    // Seventeen 15-bit groups cover 255 bits, so a nonzero remainder after them means the value is
    // 2^255 or more.
    if (n == kUnits && !rest.is_zero()) {
      Clear();
      return false;
    }
    if (n == kUnits) break;
    cells_[++n] = static_cast<int32_t>(rest.Digit(1) & 0x7FFF);
    rest.ShiftRight(15);
  }
  cells_[0] = n;
  // Leading zero groups are trimmed so the result is in reduced form.
  drop_zero_top_units();
  return true;
}

void TgfPoint::SetBaseCoordinate(bool x) {
  Clear();
  const auto& units = x ? kBaseX : kBaseY;
  for (int i = 0; i < kUnits; ++i) cells_[i + 1] = units[i];
  cells_[0] = kUnits;
}

void TgfPoint::set_units(std::span<const uint16_t, kUnits> units) {
  Clear();
  for (int i = 0; i < kUnits; ++i) cells_[i + 1] = units[i] & 0x7FFF;
  cells_[0] = kUnits;
  drop_zero_top_units();
}

void TgfPoint::drop_zero_top_units() {
  int n = length();
  while (n > 0 && cells_[n] == 0) --n;
  cells_[0] = n;
}

}  // namespace kestrel
