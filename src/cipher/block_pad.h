// The pad rule of every padded cipher text of the system (the component's strings and
// streams, message bodies, .ekc files): after the plain bytes come p = 8 - length mod 8 bytes
// of value p, so 1 to 8 of them, a whole block of eights when the length is a multiple of 8.
#pragma once
#include "cipher/blow_core.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrel {

// Writes the pad after the first `length` bytes of buffer, which has room for it; returns the
// padded length, a multiple of 8.
std::size_t append_pad(std::span<uint8_t> buffer, std::size_t length) noexcept;

// The length p of the pad that ends `padded` when it is valid: the last byte is 1..8 and the
// last p bytes all equal p. 0 for anything else: no bytes, a last byte of 0 or above 8,
// unequal bytes, fewer bytes than the pad claims.
std::size_t valid_pad_length(std::span<const uint8_t> padded) noexcept;

}  // namespace kestrel
