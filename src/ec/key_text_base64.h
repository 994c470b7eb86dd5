// ECCrypt::TBase64: the key-text layer of base 64. Hex text read as bytes is written with the
// alphabet of codec/alphabet.h, three bytes to four characters, with no line breaks and no
// padding character: a final single byte gives two characters, a final pair four (the last
// "+"). Separate from the armour codec, which shares the class name and the alphabet only.
//
// Takes any input: characters outside the alphabet decode as 0; nothing is rejected.
#pragma once
#include <cstdint>
#include <string>

namespace kestrel::ECCrypt {

class TBase64 {
 public:
  TBase64() = default;
  TBase64(const TBase64&) = delete;
  TBase64& operator=(const TBase64&) = delete;
  ~TBase64();  // the text may be key material

  void EncodeByte(uint8_t a);         // appends one or two characters
  std::string EncodeFinish();         // completes the last group, returns the text
  void DecodeChar(char ch);           // may append one byte as two uppercase hex digits
  std::string DecodeFinish();         // completes the last group, returns the hex text
  static uint8_t CharValue(char ch);  // alphabet index; 0 outside the alphabet

 private:
  int32_t state_ = 0;  // position in the group: 0..2 encoding, 0..3 decoding
  std::string text_;
  uint8_t held_ = 0;     // bits carried to the next step
  uint8_t current_ = 0;  // value of the character being decoded
};

}  // namespace kestrel::ECCrypt
