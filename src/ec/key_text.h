// The key text codec: how the engine writes a long integer as text and reads it back. Layer
// one is hex, four uppercase digits per 16-bit digit, most significant first; layer two (the
// default Base64 mode of the component) is that hex text read as bytes and written by
// ECCrypt::TBase64. Public keys and exchanged values are normally 44 characters, private keys 40.
//
// Every function takes any text: it never reads or writes outside its buffers. Characters that
// are not hex digits give meaningless digits, kept to 16 bits; the only refusal is a hex text of
// more than 19 chunks, which no TvlPoint can hold.
#pragma once
#include "ec/long_integer.h"

#include <string>
#include <string_view>

namespace kestrel::ECCrypt {

std::string VlToHex(const TvlPoint& v);  // 4 * length characters; zero gives ""

// v := the value of the hex text: one digit per whole 4-character chunk, the first chunk most
// significant, leading "0000" chunks counted in the length, a tail shorter than 4 ignored.
// Returns false, leaving v zero, when the text has more than 19 chunks.
bool HexToVl(std::string_view hex, TvlPoint& v);

std::string HexToKeyText(std::string_view hex);  // pairs of hex characters as bytes, base 64
std::string KeyTextToHex(std::string_view key_text);

}  // namespace kestrel::ECCrypt
