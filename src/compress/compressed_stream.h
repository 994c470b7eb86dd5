// The compressed stream's frame, owned here for both of its users: the compressor component
// (Tlzrw1, both codecs) and the .ekc files, whose payload is a "!HZL" stream.
//   offset 0  signature: "WRZL" (LZRW1/KH blocks) or "!HZL" (one LZH bit stream)
//   offset 4  original size, 32-bit unsigned little-endian
//   offset 8  body
#pragma once
#include "compress/lzh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrel {

inline constexpr std::size_t kSignatureBytes = 4;
inline constexpr std::size_t kSizeFieldBytes = 4;
using StreamSignature = std::array<uint8_t, kSignatureBytes>;
inline constexpr StreamSignature kLzrwSignature = {'W', 'R', 'Z', 'L'};
inline constexpr StreamSignature kLzhSignature = {'!', 'H', 'Z', 'L'};

// The largest input a stream can hold: the size field is unsigned 32-bit.
inline constexpr uint64_t kMaxOriginalSize = 0xFFFFFFFF;

enum class StreamBody { Unknown, Lzrw1kh, Lzh };
StreamBody body_of(std::span<const uint8_t, kSignatureBytes> signature) noexcept;

std::array<uint8_t, kSizeFieldBytes> size_field(uint32_t size) noexcept;
uint32_t read_size_field(std::span<const uint8_t, kSizeFieldBytes> field) noexcept;

// What is wrong with an LZH body, judged from its decode (TLZH::Decode of the recorded size).
enum class LzhBodyFault {
  None,
  RanPastEnd,  // the decoder needed bits past the end of the body (it stopped there)
  WrongSize,   // it produced another count than the size recorded
  GoesOn,      // more bytes follow the body's last code
};

// body_bytes: the body's length when the caller knows where the body ends (the rest of an
// .ekc payload); then bytes after its last code are a fault too. nullopt when it does not
// (a stream read piece by piece may carry anything after the body).
LzhBodyFault lzh_body_fault(const LzhDecodeStats& decoded, uint32_t size, std::optional<uint64_t> body_bytes) noexcept;

}  // namespace kestrel
