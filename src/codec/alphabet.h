// The one 64-character alphabet of the system's three base-64 codecs (the XXencode character
// set): the armour codec (codec/armour.h), the key-text codec (ec/key_text_base64.h) and the
// Blowfish component's text encoding (cipher/blowfish.h). Only the alphabet is shared: the
// codecs differ in line breaking, in how a tail is finished and in what they make of a
// character outside the alphabet, so their outputs differ and they stay apart.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kestrel {

// Index 0 is "+", 1 is "-", 2..11 the digits, 12..37 "A".."Z", 38..63 "a".."z".
inline constexpr std::string_view kBase64Alphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace alphabet_detail {

constexpr std::array<int8_t, 256> make_index() {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
    index[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  return index;
}

inline constexpr std::array<int8_t, 256> kIndex = make_index();

}  // namespace alphabet_detail

// The alphabet index of c (0..63), or -1 when c is not in the alphabet.
constexpr int base64_index(char c) noexcept {
  return alphabet_detail::kIndex[static_cast<uint8_t>(c)];
}

// The alphabet index of c, or 0 (the value of "+") outside the alphabet: the armour and
// key-text decoders read any other character that way and refuse nothing.
constexpr uint8_t base64_value(char c) noexcept {
  const int index = base64_index(c);
  return static_cast<uint8_t>(index < 0 ? 0 : index);
}

}  // namespace kestrel
