/*
 * Checks that decode_lossless maps bytes to code points and that encode_lossless restores exactly
 * the same bytes. Valid UTF-8 decodes to its scalars, and each byte outside valid UTF-8 decodes to
 * U+F700 plus that byte. Fixed cases, typed text, non-scalar code points and random bytes test
 * both directions.
 */
#include "platform/lossless_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using kestrel::decode_lossless;
using kestrel::encode_lossless;

namespace {

// Bytes, and the code points they must decode to. Each table entry also encodes back to its
// bytes exactly.
struct DecodeCase {
  // Names the case in failure output through SCOPED_TRACE.
  const char* what;
  std::string bytes;
  std::u32string text;
};

// The escaped entries show the rule: 0x80 becomes U+F780 and 0xFF becomes U+F7FF. A truncated
// sequence, an overlong form, an encoded surrogate or a value above U+10FFFF is escaped byte by
// byte, while valid text after it still decodes.
const DecodeCase kDecodeCases[] = {
    {"empty", "", U""},
    {"ASCII with controls", std::string("a\0\t\r\n~", 6), std::u32string(U"a\0\t\r\n~", 6)},
    {"accented Latin", "\xC3\xA9t\xC3\xA9 \xC3\x85", U"été Å"},
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", U"Привет"},
    {"Greek", "\xCE\xB1\xCE\xB2\xCE\xB3", U"αβγ"},
    {"CJK", "\xE6\xBC\xA2\xE5\xAD\x97", U"漢字"},
    {"beyond the BMP", "\xF0\x9F\x94\x91", U"\U0001F511"},
    {"no-break space stays itself", "a\xC2\xA0" "b", U"a\u00A0b"},
    {"highest scalar", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    // An old 8-bit message: Windows-1251 "Привет", not UTF-8.
    {"8-bit code page", "\xCF\xF0\xE8\xE2\xE5\xF2", U"\uF7CF\uF7F0\uF7E8\uF7E2\uF7E5\uF7F2"},
    {"Latin-1 e acute between ASCII", "caf\xE9!", U"caf\uF7E9!"},
    {"lone continuation byte", "\x80", U"\uF780"},
    {"0xFF", "\xFF", U"\uF7FF"},
    {"truncated sequence, then ASCII", "\xE6\xBC" "a", U"\uF7E6\uF7BC" "a"},
    {"truncated at the end", "\xF0\x9F\x94", U"\uF7F0\uF79F\uF794"},
    {"overlong slash", "\xC0\xAF", U"\uF7C0\uF7AF"},
    {"overlong three-byte", "\xE0\x80\xAF", U"\uF7E0\uF780\uF7AF"},
    {"encoded surrogate", "\xED\xA0\x80", U"\uF7ED\uF7A0\uF780"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uF7F4\uF790\uF780\uF780"},
    {"bad lead resynchronises on valid text", "\xFE\xC3\xA9", U"\uF7FE\u00E9"},
    // Valid UTF-8 of an escape code point is escaped byte by byte, or it would come back as
    // one byte.
    {"UTF-8 of an escape code point", "\xEF\x9E\x80", U"\uF7EF\uF79E\uF780"},
    {"neighbours of the escape range decode", "\xEF\x9D\xBF\xEF\xA0\x80", U"\uF77F\uF800"},
};

TEST(LosslessText, DecodesAndEncodesBackExactly) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_lossless(c.bytes), c.text);
    // Encoding the decoded text rather than c.text checks that the two functions undo each other
    // on the same value.
    EXPECT_EQ(encode_lossless(decode_lossless(c.bytes)), c.bytes);
  }
}

TEST(LosslessText, TypedTextOfEveryScriptRoundTrips) {
  const std::u32string typed = U"Grüße, Привет, Καλημέρα, こんにちは, 你好, 🙂 - plain ASCII too";
  const std::string bytes = encode_lossless(typed);
  // The expected bytes are plain UTF-8, so typed text gains no escapes.
  EXPECT_EQ(bytes,
            "Gr\xC3\xBC\xC3\x9F" "e, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
            "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1, "
            "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF, \xE4\xBD\xA0\xE5\xA5\xBD, "
            "\xF0\x9F\x99\x82 - plain ASCII too");
  EXPECT_EQ(decode_lossless(bytes), typed);
}

TEST(LosslessText, EncodesNonScalarsAsReplacementCharacter) {
  // A surrogate and a value above U+10FFFF have no UTF-8 form, so each becomes the three bytes of
  // U+FFFD.
  EXPECT_EQ(encode_lossless(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(encode_lossless(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
  // Escape code points encode to their single raw byte, not to UTF-8.
  EXPECT_EQ(encode_lossless(U"\uF780\uF7FF"), "\x80\xFF");
}

TEST(LosslessText, RandomBytesRoundTrip) {
  // A fixed seed makes every run produce the same byte strings, so a failure repeats.
  std::mt19937 random(20261212);
  // Bias towards bytes that start or continue UTF-8 sequences, so that valid and broken
  // sequences mix.
  const unsigned char alphabet[] = {'a', 0x00, 0x7F, 0x80, 0xBF, 0xC2, 0xC3, 0xDF, 0xE0, 0xED, 0xEF,
                                    0x9E, 0x9F, 0xF0, 0xF4, 0x90, 0x8F, 0xF5, 0xFF};
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 23, so the empty string is among them.
    std::string bytes(random() % 24, '\0');
    for (char& b : bytes) b = static_cast<char>(alphabet[random() % sizeof alphabet]);
    const std::u32string text = decode_lossless(bytes);
    ASSERT_EQ(encode_lossless(text), bytes);
    // In the other direction, text that came from decoding must survive encode and decode
    // unchanged.
    ASSERT_EQ(decode_lossless(encode_lossless(text)), text);
  }
}

}  // namespace
