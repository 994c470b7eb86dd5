/*
 * Writes and checks the 8-byte pad in place on caller-owned spans, with no allocation; the cipher
 * component uses both sides.
 */
#include "cipher/block_pad.h"

#include <algorithm>

namespace kestrel {

std::size_t append_pad(std::span<uint8_t> buffer, std::size_t length) noexcept {
  // Example: length 13 gives pad 3 and returns 16; length 16 gives a whole block, pad 8, returning
  // 24.
  const std::size_t pad = TBlowCore::kBlockBytes - length % TBlowCore::kBlockBytes;
  std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(length), pad, static_cast<uint8_t>(pad));
  return length + pad;
}

std::size_t valid_pad_length(std::span<const uint8_t> padded) noexcept {
  if (padded.empty()) return 0;
  const uint8_t pad = padded.back();
  // The size test must come before last(pad), which would otherwise read before the span.
  if (pad < 1 || pad > TBlowCore::kBlockBytes || pad > padded.size()) return 0;
  const auto tail = padded.last(pad);
  return std::all_of(tail.begin(), tail.end(), [pad](uint8_t byte) { return byte == pad; }) ? pad : 0;
}

}  // namespace kestrel
