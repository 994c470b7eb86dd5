// The curve kernel in portable C++: carry-less products from ordinary integer multiplications
// with the operand bits spread four apart, so that the carries of each product stay in the gaps
// (constant time, no tables indexed by secret bits).
#include "ec/fast_curve_algorithms.h"
#include "ec/fast_curve_kernel.h"

#include <cstdint>

namespace kestrel::ec {
namespace {

// 32 x 32 -> 64-bit carry-less product. Each masked part holds 8 bits spaced 4 apart, so a
// column of an integer product sums at most 8 ones and never carries into the next column.
std::uint64_t clmul32(std::uint32_t x, std::uint32_t y) {
  const std::uint64_t x0 = x & 0x11111111u, x1 = x & 0x22222222u, x2 = x & 0x44444444u, x3 = x & 0x88888888u;
  const std::uint64_t y0 = y & 0x11111111u, y1 = y & 0x22222222u, y2 = y & 0x44444444u, y3 = y & 0x88888888u;
  const std::uint64_t z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
  const std::uint64_t z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
  const std::uint64_t z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
  const std::uint64_t z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
  return (z0 & 0x1111111111111111u) | (z1 & 0x2222222222222222u) | (z2 & 0x4444444444444444u) |
         (z3 & 0x8888888888888888u);
}

// 64 x 64 -> 128-bit carry-less product by one Karatsuba step.
void clmul64(std::uint64_t a, std::uint64_t b, std::uint64_t& low, std::uint64_t& high) {
  const auto a0 = static_cast<std::uint32_t>(a), a1 = static_cast<std::uint32_t>(a >> 32);
  const auto b0 = static_cast<std::uint32_t>(b), b1 = static_cast<std::uint32_t>(b >> 32);
  const std::uint64_t lo = clmul32(a0, b0);
  const std::uint64_t hi = clmul32(a1, b1);
  const std::uint64_t mid = clmul32(a0 ^ a1, b0 ^ b1) ^ lo ^ hi;
  low = lo ^ (mid << 32);
  high = hi ^ (mid >> 32);
}

// Bit i of v moves to bit 2i: the square of a polynomial over GF(2).
std::uint64_t spread32(std::uint32_t v) {
  std::uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFu;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Fu;
  x = (x | (x << 2)) & 0x3333333333333333u;
  x = (x | (x << 1)) & 0x5555555555555555u;
  return x;
}

struct PortableBackend {
  static void multiply_wide(std::uint64_t (&out)[8], const FieldElement& a, const FieldElement& b) {
    for (auto& w : out) w = 0;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        std::uint64_t low, high;
        clmul64(a[i], b[j], low, high);
        out[i + j] ^= low;
        out[i + j + 1] ^= high;
      }
    }
  }

  static void square_wide(std::uint64_t (&out)[8], const FieldElement& a) {
    for (int i = 0; i < 4; ++i) {
      out[2 * i] = spread32(static_cast<std::uint32_t>(a[i]));
      out[2 * i + 1] = spread32(static_cast<std::uint32_t>(a[i] >> 32));
    }
  }
};

}  // namespace

const CurveKernel& portable_curve_kernel() {
  return CurveAlgorithms<PortableBackend>::kernel("portable");
}

}  // namespace kestrel::ec
