#include "platform/lossless_text.h"

#include <cstdint>

namespace kestrel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_escape(char32_t c) { return c >= kFirstByteEscape && c <= kLastByteEscape; }

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one shortest-form UTF-8 sequence of a Unicode scalar at the start of s. Returns its
// length, or 0 when the bytes there are not valid UTF-8.
std::size_t decode_one(std::string_view s, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF (F5..FF)
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (!is_continuation(b)) return 0;
    code_point = (code_point << 6) | (b & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string decode_lossless(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t code_point = 0;
    const std::size_t length = decode_one(bytes.substr(i), code_point);
    if (length == 0 || is_escape(code_point)) {
      // Escape one byte and resynchronise at the next, so that valid text after a stray byte
      // still decodes normally. Bytes below 0x80 always decode, so this byte is 0x80 or above.
      text += kFirstByteEscape - 0x80 + static_cast<unsigned char>(bytes[i]);
      ++i;
    } else {
      text += code_point;
      i += length;
    }
  }
  return text;
}

std::string encode_lossless(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(4 * text.size());  // the most a code point takes: the buffer never moves a secret
  for (char32_t c : text) {
    if (is_escape(c)) {
      bytes += static_cast<char>(c - (kFirstByteEscape - 0x80));
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      append_utf8(bytes, kReplacement);
    } else {
      append_utf8(bytes, c);
    }
  }
  return bytes;
}

}  // namespace kestrel
