// Armour decoder on arbitrary text, then the encoder on what came out: the decoder stays
// within its output bound, and encoding then decoding gives the bytes back (plus the one byte 0
// after a 2-byte tail) with LF CR after every 64th character.
#include "codec/armour.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kestrel::Armour::TBase64 codec;
  const std::string bytes = codec.DecodeString(text);
  if (bytes.size() > size / 4 * 3 + 3) std::abort();

  const std::string armour = codec.EncodeString(bytes);
  const std::size_t characters = bytes.size() / 3 * 4 + (bytes.size() % 3 == 0 ? 0 : bytes.size() % 3 == 1 ? 2 : 4);
  if (armour.size() != characters + characters / 64 * 2) std::abort();
  for (std::size_t line = 64; line < armour.size(); line += 66)
    if (armour.compare(line, 2, "\n\r") != 0) std::abort();

  std::string expected = bytes;
  if (bytes.size() % 3 == 2) expected += '\0';
  if (codec.DecodeString(armour) != expected) std::abort();
  return 0;
}
