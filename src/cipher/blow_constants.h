// The initial Blowfish P-array and S-boxes: the fractional part of pi in hexadecimal.
#pragma once
#include <array>
#include <cstdint>

namespace kestrel {

inline constexpr std::size_t kBlowPWords = 18;
inline constexpr std::size_t kBlowSWords = 4 * 256;

// P[0..17] followed by S1, S2, S3, S4 (256 words each): the first 8,336 hexadecimal digits of
// the fractional part of pi, eight to a word, most significant first.
extern const std::array<uint32_t, kBlowPWords + kBlowSWords> kBlowPiTable;

}  // namespace kestrel
