/*
 * Makes text inert for a terminal: a backslash is doubled, C0 controls, DEL and C1 controls are
 * written as \xHH, and other bytes pass unchanged. Which high bytes count as C1 depends on the
 * charset: under UTF-8 a well-formed sequence is kept whole unless it encodes a C1 control, and
 * any other byte from 0x80 to 0x9F is escaped on its own; in an eight-bit charset each byte 0x80
 * to 0x9F is escaped. The charset comes from the first non-empty of LC_ALL, LC_CTYPE and LANG,
 * read once per process.
 */
#include "cli/terminal_text.h"

#include <cstdlib>

namespace kestrel::cli {
namespace {

// The length of the valid UTF-8 sequence that starts text[at] (a byte >= 0x80), or 0: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // The length check comes before any continuation byte is read; E0 80 80 fails here, as 0x80 is
  // below the 0xA0 that an E0 lead needs.
  if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

void append_escaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

bool names_utf8(std::string_view locale) {
  std::string lower(locale);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

TerminalCharset terminal_charset(const char* lc_all, const char* lc_ctype, const char* lang) {
  // The first variable that is set and non-empty decides: LC_ALL unset, LC_CTYPE C and LANG
  // en_US.UTF-8 give EightBit, since LC_CTYPE decides.
  for (const char* value : {lc_all, lc_ctype, lang})
    if (value != nullptr && *value != '\0') return names_utf8(value) ? TerminalCharset::Utf8 : TerminalCharset::EightBit;
  return TerminalCharset::EightBit;
}

TerminalCharset terminal_charset() {
  static const TerminalCharset charset =
      terminal_charset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return charset;
}

std::string inert_text(std::string_view text, TerminalCharset charset) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Doubling the backslash keeps a literal \x41 in the input apart from an escape this function
    // writes.
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      append_escaped(out, byte);
      ++i;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = charset == TerminalCharset::Utf8 ? utf8_sequence_length(text, i) : 0) {
      // A C1 code point is two bytes, C2 80 to C2 9F.
      const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      for (std::size_t k = 0; k < length; ++k) {
        if (c1) append_escaped(out, static_cast<unsigned char>(text[i + k]));
        else out += text[i + k];
      }
      i += length;
    } else {
      // Here the byte is not part of a kept sequence: 0x80 to 0x9F are escaped, 0xA0 and above are
      // written as they are.
      if (byte <= 0x9F) append_escaped(out, byte);
      else out += static_cast<char>(byte);
      ++i;
    }
  }
  return out;
}

std::string inert_text(std::string_view text) { return inert_text(text, terminal_charset()); }

std::string decrypt_prompt(std::string_view owner, TerminalCharset charset) {
  return "Enter Secret PassPhrase to associated by : " + inert_text(owner, charset) + "\nPassPhrase: ";
}

}  // namespace kestrel::cli
