// Straightforward composite arithmetic for the fast-curve tests: GF(2^15) through exponent and
// logarithm tables, GF(2^255) as polynomials in t over it modulo t^17 + t^3 + 1, and the
// engine's affine curve formulas with its signed double-and-add on 3k. Slow and simple on
// purpose: it shares nothing with the code under test.
#pragma once
#include "ec/fast_curve.h"

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace kestrel::ec::test_reference {

using Element = Units;

struct SmallTables {
  std::array<uint16_t, 32768> exp{};
  std::array<uint16_t, 32768> log{};
  SmallTables() {
    exp[0] = 1;
    for (int i = 0; i < 32767; ++i) {
      unsigned e = (exp[i] * 2u) & 0xFFFFu;
      if (e & 0x8000u) e ^= 0x8003u;
      exp[i + 1] = static_cast<uint16_t>(e);
    }
    for (int i = 0; i < 32767; ++i) log[exp[i]] = static_cast<uint16_t>(i);
    log[0] = 32767;
  }
};

inline const SmallTables& tables() {
  static const SmallTables t;
  return t;
}

inline uint16_t small_mul(uint16_t a, uint16_t b) {
  if (a == 0 || b == 0) return 0;
  const SmallTables& t = tables();
  const int s = t.log[a] + t.log[b];
  return t.exp[s >= 32767 ? s - 32767 : s];
}

inline uint16_t small_div(uint16_t a, uint16_t b) {  // b != 0
  if (a == 0) return 0;
  const SmallTables& t = tables();
  return t.exp[(t.log[a] + 32767 - t.log[b]) % 32767];
}

inline Element constant(uint16_t w) {
  Element e{};
  e[0] = w;
  return e;
}

inline bool is_zero(const Element& a) {
  return a == Element{};
}

inline Element add(const Element& a, const Element& b) {
  Element r;
  for (int i = 0; i < 17; ++i) r[i] = a[i] ^ b[i];
  return r;
}

// Reduces a polynomial of degree below 33 modulo t^17 + t^3 + 1.
inline Element reduce(std::array<uint16_t, 33> wide) {
  for (int i = 32; i >= 17; --i) {
    wide[i - 17] ^= wide[i];
    wide[i - 14] ^= wide[i];
    wide[i] = 0;
  }
  Element r;
  for (int i = 0; i < 17; ++i) r[i] = wide[i];
  return r;
}

inline Element mul(const Element& a, const Element& b) {
  const SmallTables& t = tables();
  std::array<uint16_t, 33> wide{};
  for (int i = 0; i < 17; ++i) {
    if (a[i] == 0) continue;
    const int log_a = t.log[a[i]];
    for (int j = 0; j < 17; ++j) {
      if (b[j] == 0) continue;
      const int s = log_a + t.log[b[j]];
      wide[i + j] ^= t.exp[s >= 32767 ? s - 32767 : s];
    }
  }
  return reduce(wide);
}

inline Element sqr(const Element& a) {
  return mul(a, a);
}

inline int degree(const uint16_t* p, int from) {
  while (from >= 0 && p[from] == 0) --from;
  return from;
}

// Extended Euclid over GF(2^15)[t]: keeps b*a = f and d*a = g modulo the field polynomial.
inline Element inv(const Element& a) {
  uint16_t f_store[18] = {}, g_store[18] = {}, b_store[18] = {}, d_store[18] = {};
  for (int i = 0; i < 17; ++i) f_store[i] = a[i];
  g_store[0] = g_store[3] = g_store[17] = 1;
  b_store[0] = 1;
  uint16_t *f = f_store, *g = g_store, *b = b_store, *d = d_store;
  int deg_f = degree(f, 17), deg_g = 17;
  if (deg_f < 0) return Element{};
  while (deg_f > 0) {
    if (deg_g == 0 || deg_f < deg_g) {
      std::swap(f, g);
      std::swap(b, d);
      std::swap(deg_f, deg_g);
      if (deg_f == 0) break;
    }
    const int shift = deg_f - deg_g;
    const uint16_t alpha = small_div(f[deg_f], g[deg_g]);
    for (int i = 0; i <= deg_g; ++i) f[i + shift] ^= small_mul(alpha, g[i]);
    for (int i = 0; i + shift < 17; ++i) b[i + shift] ^= small_mul(alpha, d[i]);  // degrees stay below 17
    deg_f = degree(f, deg_f);
  }
  Element r;
  for (int i = 0; i < 17; ++i) r[i] = small_div(b[i], f[0]);
  return r;
}

// Affine point; (0, 0) is infinity, as in the engine.
struct Point {
  Element x{}, y{};
  bool is_infinity() const { return is_zero(x) && is_zero(y); }
};

inline Point dbl(const Point& p) {
  const Element t = is_zero(p.x) ? Element{} : inv(p.x);
  const Element l = add(mul(p.y, t), p.x);
  const Element x3 = add(sqr(l), l);
  return {x3, add(add(sqr(p.x), mul(l, x3)), x3)};
}

inline Point plus(const Point& p, const Point& q) {
  if (q.is_infinity()) return p;
  if (p.is_infinity()) return q;
  if (p.x == q.x) return p.y == q.y ? dbl(p) : Point{};
  const Element l = mul(add(p.y, q.y), inv(add(p.x, q.x)));
  const Element x3 = add(add(sqr(l), l), add(p.x, q.x));
  return {x3, add(add(mul(l, add(p.x, x3)), x3), p.y)};
}

inline Point negate(const Point& p) {
  return {p.x, add(p.x, p.y)};
}

inline int bit_at(const std::vector<uint32_t>& digits, int i) {
  const std::size_t d = static_cast<std::size_t>(i / 16);
  return d < digits.size() ? (digits[d] >> (i % 16)) & 1 : 0;
}

// The engine's signed double-and-add: adds where 3k has a 1 and k a 0, subtracts where 3k has
// a 0 and k a 1, over bits 1 .. top of 3k.
inline Point multiply(const Point& p, std::span<const uint16_t> scalar) {
  std::vector<uint32_t> k(scalar.begin(), scalar.end()), h;
  uint32_t carry = 0;
  for (uint32_t digit : k) {
    const uint32_t t = digit * 3 + carry;
    h.push_back(t & 0xFFFF);
    carry = t >> 16;
  }
  if (carry) h.push_back(carry);
  int top = -1;
  for (int i = 0; i < 16 * static_cast<int>(h.size()); ++i)
    if (bit_at(h, i)) top = i;
  Point r = p, acc{};
  for (int i = 1;; ++i) {
    const int hi = bit_at(h, i), ki = bit_at(k, i);
    if (hi && !ki) acc = plus(acc, r);
    if (!hi && ki) acc = plus(acc, negate(r));
    if (i >= top) break;
    r = dbl(r);
  }
  return acc;
}

inline Point base() {
  return {
      {14540, 1327, 9488, 17834, 7049, 17512, 18562, 3431, 20459, 21966, 37, 19639, 3266, 23004, 10398, 26083, 22269},
      {12711, 26098, 6340, 13330, 29576, 21697, 21403, 18946, 19719, 4822, 30993, 15198, 20238, 8559, 11250, 6516,
       8410}};
}

inline CurvePoint to_curve_point(const Point& p) {
  if (p.is_infinity()) return {};
  return {p.x, p.y, false};
}

inline Element random_element(std::mt19937_64& rng) {
  Element e;
  for (auto& u : e) u = static_cast<uint16_t>(rng() & 0x7FFF);
  return e;
}

// A random point of the whole curve: a random x whose equation has a solution, y by the
// half-trace (the trace of an element is bit 0 of its constant unit in this field).
inline Point random_point(std::mt19937_64& rng) {
  for (;;) {
    const Element x = random_element(rng);
    if (is_zero(x)) continue;
    const Element x2 = sqr(x);
    const Element beta = add(x, mul(constant(161), inv(x2)));  // y = x T with T^2 + T = beta
    if (beta[0] & 1) continue;
    Element t = beta;
    for (int i = 0; i < 127; ++i) t = add(sqr(sqr(t)), beta);
    return {x, mul(x, t)};
  }
}

inline bool on_curve(const Point& p) {
  return add(add(sqr(p.y), mul(p.x, p.y)), add(mul(sqr(p.x), p.x), constant(161))) == Element{};
}

// The packed form: x as 15-bit groups, shifted left by one, plus the low bit of y / x; as 64
// hex digits, most significant first.
inline std::string packed_hex(const Point& p) {
  std::array<uint8_t, 256> bits{};
  for (int i = 0; i < 255; ++i) bits[i + 1] = (p.x[i / 15] >> (i % 15)) & 1;
  bits[0] = mul(p.y, inv(p.x))[0] & 1;
  std::string hex;
  for (int nibble = 63; nibble >= 0; --nibble) {
    int v = 0;
    for (int b = 3; b >= 0; --b) v = v * 2 + bits[nibble * 4 + b];
    hex += "0123456789ABCDEF"[v];
  }
  return hex;
}

}  // namespace kestrel::ec::test_reference
