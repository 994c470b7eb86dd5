// Sizes shared by the LZH encoder and decoder.
#pragma once

namespace kestrel::lzh {

inline constexpr int kWindow = 4096;                 // positions 0..4095, arithmetic modulo 4096
inline constexpr int kLookahead = 60;                // longest match
inline constexpr int kThreshold = 2;                 // a match is longer than this
inline constexpr int kStart = kWindow - kLookahead;  // 4036: first position that input fills
inline constexpr int kTextSize = kWindow + kLookahead - 1;  // 4155: 59 repeated bytes past 4095
inline constexpr int kFirstLengthSymbol = 256 - kThreshold - 1;  // symbol = 253 + length

}  // namespace kestrel::lzh
