// The inert form of outside text on a terminal, for both ways a terminal reads bytes.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestrel::cli {
namespace {

using namespace std::string_literals;

// Reverses the inert form: \\ and \xNN.
std::string restore(const std::string& shown) {
  std::string text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      text += shown[i];
    } else if (shown.at(i + 1) == '\\') {
      text += '\\';
      ++i;
    } else {
      EXPECT_EQ(shown.at(i + 1), 'x') << shown;
      text += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
      i += 3;
    }
  }
  return text;
}

TEST(TerminalText, ControlsAreEscapedForEitherCharset) {
  const struct {
    std::string text, utf8, eight_bit;
  } cases[] = {
      {"Alice", "Alice", "Alice"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {"over\rwrite\n", "over\\x0dwrite\\x0a", "over\\x0dwrite\\x0a"},
      {"a\0b\tc\x7f"s, "a\\x00b\\x09c\\x7f", "a\\x00b\\x09c\\x7f"},
      {"back\\x1b", "back\\\\x1b", "back\\\\x1b"},  // a backslash never looks like an escape
      // 8-bit C1 (CSI) alone; the C1 code point U+009B in UTF-8.
      {"\x9b" "31m", "\\x9b31m", "\\x9b31m"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m", "\xc2\\x9b31m"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0", "\xc2\\x80\xc2\\x9f\xc2\xa0"},
      // Ordinary UTF-8 whose continuation bytes lie in 0x80-0x9F: characters on a UTF-8 terminal.
      {"J\xc3\xb6rg \xc3\x96l \xe2\x82\xac \xf0\x9f\x98\x80", "J\xc3\xb6rg \xc3\x96l \xe2\x82\xac \xf0\x9f\x98\x80",
       "J\xc3\xb6rg \xc3\\x96l \xe2\\x82\xac \xf0\\x9f\\x98\\x80"},
      // 8-bit text (>= 0xA0) passes both ways.
      {"Zo\xe9 \xa0\xff", "Zo\xe9 \xa0\xff", "Zo\xe9 \xa0\xff"},
      // Not valid UTF-8 (cut short, overlong, a surrogate): the bytes count one by one.
      {"\xe2\x82", "\xe2\\x82", "\xe2\\x82"},
      {"\xc0\x9b", "\xc0\\x9b", "\xc0\\x9b"},
      {"\xed\xa0\x80", "\xed\xa0\\x80", "\xed\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80", "\xf4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inert_text(c.text, TerminalCharset::Utf8), c.utf8) << c.text;
    EXPECT_EQ(inert_text(c.text, TerminalCharset::EightBit), c.eight_bit) << c.text;
  }
}

// Any bytes: the result holds no C0 control and no DEL (and on an 8-bit terminal no C1 byte),
// and the original comes back from it.
TEST(TerminalText, AnyBytesComeOutInertAndRecoverable) {
  std::mt19937 random(15);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 24, '\0');
    for (char& c : text) c = static_cast<char>(random());
    for (const TerminalCharset charset : {TerminalCharset::Utf8, TerminalCharset::EightBit}) {
      const std::string shown = inert_text(text, charset);
      for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << shown;
        if (charset == TerminalCharset::EightBit) {
          ASSERT_FALSE(byte >= 0x80 && byte <= 0x9f) << shown;
        }
      }
      ASSERT_EQ(restore(shown), text);
    }
  }
}

TEST(TerminalText, CharsetFromTheLocaleVariables) {
  const struct {
    const char *lc_all, *lc_ctype, *lang;
    TerminalCharset charset;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", TerminalCharset::Utf8},
      {nullptr, "de_DE.utf8", "C", TerminalCharset::Utf8},
      {"", "", "C.UTF-8", TerminalCharset::Utf8},
      {"C", "de_DE.utf8", "en_US.UTF-8", TerminalCharset::EightBit},  // LC_ALL decides
      {nullptr, "POSIX", "en_US.UTF-8", TerminalCharset::EightBit},
      {nullptr, nullptr, "de_DE.ISO-8859-1", TerminalCharset::EightBit},
      {nullptr, nullptr, nullptr, TerminalCharset::EightBit},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminal_charset(c.lc_all, c.lc_ctype, c.lang), c.charset)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(TerminalText, DecryptPromptShowsTheBlocksOwnerInert) {
  EXPECT_EQ(decrypt_prompt("Alice", TerminalCharset::Utf8), "Enter Secret PassPhrase to associated by : Alice\nPassPhrase: ");
  EXPECT_EQ(decrypt_prompt("Eve\x1b]0;owned\x07\r\xc2\x9b", TerminalCharset::Utf8),
            "Enter Secret PassPhrase to associated by : Eve\\x1b]0;owned\\x07\\x0d\\xc2\\x9b\nPassPhrase: ");
  EXPECT_EQ(decrypt_prompt("J\xc3\x96rg", TerminalCharset::EightBit),
            "Enter Secret PassPhrase to associated by : J\xc3\\x96rg\nPassPhrase: ");
}

}  // namespace
}  // namespace kestrel::cli
