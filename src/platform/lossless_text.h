// Lossless conversion between the core's byte strings and Unicode text for the windows.
//
// The core keeps text as bytes; people type UTF-8, but old messages may come in an 8-bit code
// page. Bytes that form valid UTF-8 decode to their code points. Every other byte (0x80..0xFF)
// decodes to an escape code point U+F700 + byte, in the Private Use Area U+F780..U+F7FF, and
// encodes back to that single byte. A valid UTF-8 sequence that would itself decode to an
// escape code point is escaped byte by byte, so that
//     encode_lossless(decode_lossless(bytes)) == bytes     for every byte string.
// The other direction holds for every text that holds no escape code points and no unpaired
// surrogates: UTF-8 round trips exactly.
#pragma once
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr char32_t kFirstByteEscape = 0xF780;  // escape of byte 0x80
inline constexpr char32_t kLastByteEscape = 0xF7FF;   // escape of byte 0xFF

// Never fails; reads only inside bytes.
std::u32string decode_lossless(std::string_view bytes);

// Escape code points become their byte, everything else UTF-8. A value that is no Unicode
// scalar (a surrogate, or above U+10FFFF) becomes U+FFFD.
std::string encode_lossless(std::u32string_view text);

}  // namespace kestrel
