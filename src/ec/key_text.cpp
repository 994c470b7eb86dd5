#include "ec/key_text.h"

#include "ec/key_text_base64.h"

namespace kestrel::ECCrypt {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a hex character: code - 48, minus 7 more above 9. Only "0".."9" and "A".."F"
// give meaningful digits; HexToVl keeps whatever the others yield to 16 bits.
int HexValue(char ch) {
  int value = static_cast<unsigned char>(ch) - 48;
  if (value > 9) value -= 7;
  return value;
}

}  // namespace

std::string VlToHex(const TvlPoint& v) {
  std::string hex;
  hex.reserve(4 * static_cast<std::size_t>(v.length()));
  for (int i = v.length(); i >= 1; --i)
    for (int shift = 12; shift >= 0; shift -= 4) hex += kHexDigits[(v.Digit(i) >> shift) & 15];
  return hex;
}

bool HexToVl(std::string_view hex, TvlPoint& v) {
  v.Clear();
  const std::size_t chunks = hex.size() / 4;
  if (chunks > static_cast<std::size_t>(TvlPoint::kMaxDigits)) return false;
  const int n = static_cast<int>(chunks);
  v.set_length(n);
  for (int m = 1; m <= n; ++m) {
    uint32_t digit = 0;
    for (std::size_t c = 0; c < 4; ++c)
      digit = digit * 16 + static_cast<uint32_t>(HexValue(hex[4 * static_cast<std::size_t>(m - 1) + c]));
    v.set_digit(n - m + 1, digit);  // masked to 16 bits: garbage never breaks the digit range
  }
  return true;
}

std::string HexToKeyText(std::string_view hex) {
  TBase64 codec;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    codec.EncodeByte(static_cast<uint8_t>((HexValue(hex[i]) * 16 + HexValue(hex[i + 1])) & 0xFF));
  return codec.EncodeFinish();
}

std::string KeyTextToHex(std::string_view key_text) {
  TBase64 codec;
  for (const char ch : key_text) codec.DecodeChar(ch);
  return codec.DecodeFinish();
}

}  // namespace kestrel::ECCrypt
