// Private-key derivation: the scalar is rebuilt here from an independent SHA-1 (OpenSSL's, or
// the system's on Windows) by the published construction (counter n as four little-endian
// bytes, then the passphrase digest with each 4-byte group reversed; digit n is bytes 2..3 of
// the n-th digest), and must match exactly.
#include "ec/prng.h"

#include "ec/key_text.h"
#include "support/digest_oracle.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// The digest of call n for a text: SHA-1 of n (four little-endian bytes) followed by the
// text's digest with each 4-byte group reversed.
std::array<unsigned char, 20> CallDigest(const std::string& text, uint32_t n) {
  const std::array<uint8_t, 20> d = test::oracle_sha1(text);
  unsigned char message[24] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                               static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  for (int i = 0; i < 20; ++i) message[4 + i] = d[(i / 4) * 4 + 3 - i % 4];
  return test::oracle_sha1({reinterpret_cast<const char*>(message), sizeof message});
}

// The expected private key as hex, most significant digit first, without leading zero digits.
std::string ExpectedPrivateKeyHex(const std::string& text) {
  std::vector<uint32_t> digits;
  for (uint32_t n = 1; n <= 15; ++n) {
    const std::array<unsigned char, 20> h = CallDigest(text, n);
    digits.push_back(static_cast<uint32_t>(h[2]) << 8 | h[3]);
  }
  while (!digits.empty() && digits.back() == 0) digits.pop_back();
  std::string hex;
  char chunk[5];
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    std::snprintf(chunk, sizeof chunk, "%04X", *it);
    hex += chunk;
  }
  return hex;
}

std::string PrivateKeyHex(const std::string& text) {
  TPRNG generator;
  generator.SetSecret(text);
  return ECCrypt::VlToHex(generator.PrivateKey());
}

TEST(TPRNG, PrivateKeyFollowsTheCounterModeConstruction) {
  const std::vector<std::string> texts = {"", "Alice", "Alicecorrect horse battery staple", std::string(200, '\xE9')};
  for (const std::string& text : texts) {
    const std::string expected = ExpectedPrivateKeyHex(text);
    EXPECT_EQ(PrivateKeyHex(text), expected) << text;
    EXPECT_LE(expected.size(), 60u);
  }
}

TEST(TPRNG, SameTextSameKeyOneByteChangesEverything) {
  EXPECT_EQ(PrivateKeyHex("Bobsecret"), PrivateKeyHex("Bobsecret"));
  const std::string a = PrivateKeyHex("Bobsecret"), b = PrivateKeyHex("Bobsecres");
  ASSERT_EQ(a.size(), b.size());
  int equal_chunks = 0;
  for (std::size_t i = 0; i + 4 <= a.size(); i += 4) equal_chunks += a.compare(i, 4, b, i, 4) == 0;
  EXPECT_LE(equal_chunks, 1);
}

// Call n hashes n (four little-endian bytes) and the digest words, so the count must start at
// 1 and go up by one per call: each word is checked against the independent SHA-1 of exactly those
// 24 bytes, and a fresh generator repeats the sequence.
TEST(TPRNG, NextWordCountsFromOne) {
  TPRNG a, b;
  a.SetSecret("x");
  b.SetSecret("x");
  for (uint32_t n = 1; n <= 20; ++n) {
    const std::array<unsigned char, 20> h = CallDigest("x", n);
    const uint32_t expected = static_cast<uint32_t>(h[0]) << 24 | static_cast<uint32_t>(h[1]) << 16 |
                              static_cast<uint32_t>(h[2]) << 8 | h[3];
    EXPECT_EQ(a.NextWord(), expected) << "call " << n;
    EXPECT_EQ(b.NextWord(), expected) << "call " << n;
  }
}

// Before SetSecret no seed word is hashed: every call gives the first word of SHA-1 of
// nothing, whatever the count.
TEST(TPRNG, NextWordWithoutSecretHashesNothing) {
  TPRNG g;
  EXPECT_EQ(g.NextWord(), 0xDA39A3EEu);
  EXPECT_EQ(g.NextWord(), 0xDA39A3EEu);
}

}  // namespace
}  // namespace kestrel
