// The fixed prefix code for the upper 6 bits of an LZH match position (the lower 6 bits follow
// plainly). Canonical, in increasing value order: 0 has 3 bits, 1-3 have 4, 4-11 have 5,
// 12-23 have 6, 24-47 have 7 and 48-63 have 8 bits; the code set is complete, so every 8-bit
// prefix names exactly one value.
#pragma once
#include <array>
#include <cstdint>

namespace kestrel::lzh {

struct PositionCode {
  std::array<uint8_t, 64> length{};  // bits of the code of each upper value
  std::array<uint8_t, 64> code{};    // the code, right-aligned
  std::array<uint8_t, 256> value_of_prefix{};   // upper value whose code starts an 8-bit prefix
  std::array<uint8_t, 256> length_of_prefix{};  // and that code's length

  constexpr PositionCode() {
    constexpr int kCountOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
    unsigned next = 0;
    int value = 0;
    for (int bits = 3; bits <= 8; ++bits) {
      for (int n = 0; n < kCountOfLength[bits]; ++n, ++value, ++next) {
        length[value] = static_cast<uint8_t>(bits);
        code[value] = static_cast<uint8_t>(next);
        const unsigned first = next << (8 - bits);
        for (unsigned prefix = first; prefix < first + (1u << (8 - bits)); ++prefix) {
          value_of_prefix[prefix] = static_cast<uint8_t>(value);
          length_of_prefix[prefix] = static_cast<uint8_t>(bits);
        }
      }
      next <<= 1;
    }
  }
};

inline constexpr PositionCode kPositionCode{};

}  // namespace kestrel::lzh
