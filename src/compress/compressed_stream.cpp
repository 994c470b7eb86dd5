/*
 * Reads and writes the stream frame's header fields and judges a decoded LZH body. body_of matches
 * the 4 signature bytes against the two known signatures, size_field and read_size_field convert
 * the original size to and from little-endian bytes, and lzh_body_fault turns decode stats into a
 * fault.
 */
#include "compress/compressed_stream.h"

#include <algorithm>

namespace kestrel {

StreamBody body_of(std::span<const uint8_t, kSignatureBytes> signature) noexcept {
  if (std::equal(signature.begin(), signature.end(), kLzrwSignature.begin())) return StreamBody::Lzrw1kh;
  if (std::equal(signature.begin(), signature.end(), kLzhSignature.begin())) return StreamBody::Lzh;
  return StreamBody::Unknown;
}

std::array<uint8_t, kSizeFieldBytes> size_field(uint32_t size) noexcept {
  // Example: 0x01020304 becomes the bytes 04 03 02 01.
  return {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
          static_cast<uint8_t>(size >> 24)};
}

uint32_t read_size_field(std::span<const uint8_t, kSizeFieldBytes> field) noexcept {
  return static_cast<uint32_t>(field[0]) | static_cast<uint32_t>(field[1]) << 8 |
         static_cast<uint32_t>(field[2]) << 16 | static_cast<uint32_t>(field[3]) << 24;
}

LzhBodyFault lzh_body_fault(const LzhDecodeStats& decoded, uint32_t size, std::optional<uint64_t> body_bytes) noexcept {
  // Checked first: a decode that ran past the end also produced fewer bytes, and that is reported
  // as running out.
  if (decoded.ran_past_end || (body_bytes && decoded.bits_consumed > *body_bytes * 8)) return LzhBodyFault::RanPastEnd;
  if (decoded.produced != size) return LzhBodyFault::WrongSize;
  if (!body_bytes) return LzhBodyFault::None;
  // A body ends within its last byte; an empty input's body is the code of one literal that is
  // never decoded (at most 9 bits).
  const uint64_t unread_bits = *body_bytes * 8 - decoded.bits_consumed;
  // Example: for size 5, a 3-byte body whose decode took 17 bits leaves 7 unread, None; 9 unread
  // would be GoesOn.
  return (size == 0 ? unread_bits > 16 : unread_bits >= 8) ? LzhBodyFault::GoesOn : LzhBodyFault::None;
}

}  // namespace kestrel
