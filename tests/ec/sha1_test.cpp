// SHA-1: the published FIPS 180 digests, an independent SHA-1 (OpenSSL's, or the system's on
// Windows) for every length 0..300 (every padding boundary), and the big-endian word view the
// key derivation reads.
#include "ec/sha1.h"
#include "support/digest_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kestrel {
namespace {

std::string HexOf(const std::array<uint8_t, 20>& digest) {
  std::string hex;
  char pair[3];
  for (const uint8_t b : digest) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

std::array<uint8_t, 20> Digest(const std::string& text) {
  TECH hash;
  hash.UpdateText(text);
  std::array<uint8_t, 20> out{};
  hash.Final(out);
  return out;
}

TEST(TECH, PublishedDigests) {
  // FIPS 180-1 / 180-2 examples, and the digest of the empty string.
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(Digest(c.text)), c.digest) << c.text.size() << " bytes";
}

TEST(TECH, AgreesWithTheOracleForEveryLengthUpTo300) {
  std::string text;
  for (int length = 0; length <= 300; ++length) {
    const std::array<uint8_t, 20> expected = test::oracle_sha1(text);
    ASSERT_EQ(HexOf(Digest(text)), HexOf(expected)) << length << " bytes";
    text += static_cast<char>((length * 37 + 11) & 0xFF);
  }
}

TEST(TECH, DigestWordsAreBigEndianAndInitRestarts) {
  TECH hash;
  hash.UpdateText("some text first");
  hash.Init();
  EXPECT_FALSE(hash.done());
  hash.UpdateText("abc");
  std::array<uint8_t, 20> out{};
  hash.Final(out);
  EXPECT_TRUE(hash.done());
  std::array<uint32_t, 7> words{};
  hash.DigestWords(words, 1);
  EXPECT_EQ(words[0], 0u);
  EXPECT_EQ(words[1], 0xa9993e36u);
  EXPECT_EQ(words[5], 0x9cd0d89du);
  EXPECT_EQ(words[6], 0u);
  std::array<uint32_t, 3> short_words{};  // never writes past the span
  hash.DigestWords(short_words, 1);
  EXPECT_EQ(short_words[2], 0x4706816au);
}

}  // namespace
}  // namespace kestrel
