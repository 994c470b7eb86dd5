// The armour codec: bytes to printable text and back, for cipher text carried in a message
// and short values kept in text files (the random passphrase, the expiry date). Not the
// key-text codec (ECCrypt) nor the Blowfish component's text encoding: they share only the
// alphabet of codec/alphabet.h; their tails and line breaks differ, so their outputs differ.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::Armour {

class TBase64 {
 public:
  TBase64() noexcept = default;

  // 3 bytes to 4 characters, most significant bits first; LF CR after every 64th character
  // (also when it is the last one). A tail of 1 byte gives 2 characters, a tail of 2 bytes
  // gives 4, the last always "+". No padding character.
  std::string EncodeString(std::string_view text);

  // Any input is accepted and nothing is raised. LF and CR are skipped wherever they are; any
  // other character outside the alphabet counts as "+" (value 0). A last group that leaves
  // bits over adds one more byte. So decoding the encoding of n bytes gives them back, plus
  // one byte 0 when n mod 3 is 2. The output has at most 3 bytes per 4 input characters + 1.
  std::string DecodeString(std::string_view text);

 private:
  void reset() noexcept;
  std::string finish() noexcept;
  void write_char(unsigned value);
  void encode_step(uint8_t byte);
  void decode_step(char c);

  int32_t phase_ = 0;       // position in the group: 0..2 encoding, 0..3 decoding
  int32_t line_count_ = 0;  // alphabet characters on the current output line (0..63)
  std::string output_;
  uint8_t held_ = 0;  // bits carried from one step to the next
};

}  // namespace kestrel::Armour
