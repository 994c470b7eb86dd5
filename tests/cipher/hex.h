// Hexadecimal text to bytes and back, for the known-answer tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::test {

// Letters of either case give 10 to 15: | 0x20 folds 'F' to 'f', and 'f' - 'a' + 10 = 15.
inline std::string from_hex(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string bytes;
  // An unpaired last digit is skipped, so "abc" yields one byte, 0xAB.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
  return bytes;
}

inline std::string to_hex(std::string_view bytes) {
  // Digits come out upper case: byte 0xab becomes "AB".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

}  // namespace kestrel::test
