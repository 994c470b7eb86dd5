// The curve kernel on x86-64 processors with carry-less multiplication (PCLMULQDQ). Everything
// below the target switch is compiled for that instruction, so the field products inline into
// the curve loops; fast_curve.cpp only calls in here after checking the processor.
#include "ec/fast_curve_kernel.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTREL_HAVE_CLMUL_KERNEL 1
#endif

#ifdef KESTREL_HAVE_CLMUL_KERNEL

// Everything the algorithms need is included before the target switch, so that only the code
// of this kernel is compiled for it.
#include "ec/fast_field_element.h"
#include "ec/field_basis_table.h"
#include "platform/secure_memory.h"

#include <wmmintrin.h>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("pclmul,sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("pclmul,sse2")
#endif

#include "ec/fast_curve_algorithms.h"

namespace kestrel::ec {
namespace {

__m128i load(const std::uint64_t* words) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
}
void store(std::uint64_t* words, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words), v);
}

// 128 x 128 -> 256 bits with three carry-less multiplications (Karatsuba).
void multiply128(__m128i a, __m128i b, __m128i& low, __m128i& high) {
  const __m128i lo = _mm_clmulepi64_si128(a, b, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(a, b, 0x11);
  const __m128i a_folded = _mm_xor_si128(a, _mm_shuffle_epi32(a, 0x4E));
  const __m128i b_folded = _mm_xor_si128(b, _mm_shuffle_epi32(b, 0x4E));
  const __m128i mid = _mm_xor_si128(_mm_clmulepi64_si128(a_folded, b_folded, 0x00), _mm_xor_si128(lo, hi));
  low = _mm_xor_si128(lo, _mm_slli_si128(mid, 8));
  high = _mm_xor_si128(hi, _mm_srli_si128(mid, 8));
}

struct ClmulBackend {
  // 256 x 256 bits: one more Karatsuba level, nine multiplications in all.
  static void multiply_wide(std::uint64_t (&out)[8], const FieldElement& a, const FieldElement& b) {
    const __m128i a0 = load(&a[0]), a1 = load(&a[2]), b0 = load(&b[0]), b1 = load(&b[2]);
    __m128i l0, l1, h0, h1, m0, m1;
    multiply128(a0, b0, l0, l1);
    multiply128(a1, b1, h0, h1);
    multiply128(_mm_xor_si128(a0, a1), _mm_xor_si128(b0, b1), m0, m1);
    m0 = _mm_xor_si128(m0, _mm_xor_si128(l0, h0));
    m1 = _mm_xor_si128(m1, _mm_xor_si128(l1, h1));
    store(&out[0], l0);
    store(&out[2], _mm_xor_si128(l1, m0));
    store(&out[4], _mm_xor_si128(h0, m1));
    store(&out[6], h1);
  }

  static void square_wide(std::uint64_t (&out)[8], const FieldElement& a) {
    const __m128i a0 = load(&a[0]), a1 = load(&a[2]);
    store(&out[0], _mm_clmulepi64_si128(a0, a0, 0x00));
    store(&out[2], _mm_clmulepi64_si128(a0, a0, 0x11));
    store(&out[4], _mm_clmulepi64_si128(a1, a1, 0x00));
    store(&out[6], _mm_clmulepi64_si128(a1, a1, 0x11));
  }
};

}  // namespace

const CurveKernel& clmul_curve_kernel() {
  return CurveAlgorithms<ClmulBackend>::kernel("clmul");
}

}  // namespace kestrel::ec

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace kestrel::ec {
bool clmul_supported() {
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
}
}  // namespace kestrel::ec

#else  // no x86-64: only the portable kernel exists

namespace kestrel::ec {
bool clmul_supported() {
  return false;
}
const CurveKernel& clmul_curve_kernel() {
  return portable_curve_kernel();
}
}  // namespace kestrel::ec

#endif
