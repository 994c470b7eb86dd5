// TBlowfish's four modes against OpenSSL's Blowfish as an independent oracle, and the published
// chaining-mode vectors of the Blowfish test vector list.
#include "cipher/blowfish.h"
#include "hex.h"
#include "support/memory_byte_stream.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <random>
#include <string>

using namespace kestrel;
using kestrel::test::from_hex;
using kestrel::test::to_hex;
using kestrel::test::MemoryStream;

namespace {

// Views a string's bytes as uint8_t for the OpenSSL calls; the non-const form is used for output
// buffers.
uint8_t* u8(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }
const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// OpenSSL's result for whole blocks in one of the four modes (64-bit feedback for CFB and OFB).
std::string openssl_encrypt(TCipherMode mode, const std::string& key, const std::string& iv8, const std::string& plain) {
  // Builds the key schedule from the raw key bytes. The callers keep the key between 1 and 56
  // bytes.
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), u8(key));
  std::string out(plain.size(), '\0');
  // The CBC, CFB and OFB calls update ivec in place, so they work on a local copy. iv8 is expected
  // to hold exactly 8 bytes.
  unsigned char ivec[8];
  std::copy(iv8.begin(), iv8.end(), ivec);
  // num is the offset within the current 64-bit feedback block. It starts at 0, and whole-block
  // input keeps it aligned.
  int num = 0;
  switch (mode) {
    case TCipherMode::ECB:
      // ECB has no chaining, so each 8-byte block is encrypted on its own. plain must be a whole
      // number of blocks.
      for (std::size_t i = 0; i < plain.size(); i += 8) BF_ecb_encrypt(u8(plain) + i, u8(out) + i, &schedule, BF_ENCRYPT);
      break;
    case TCipherMode::CBC:
      BF_cbc_encrypt(u8(plain), u8(out), static_cast<long>(plain.size()), &schedule, ivec, BF_ENCRYPT);
      break;
    case TCipherMode::CFB:
      BF_cfb64_encrypt(u8(plain), u8(out), static_cast<long>(plain.size()), &schedule, ivec, &num, BF_ENCRYPT);
      break;
    case TCipherMode::OFB:
      BF_ofb64_encrypt(u8(plain), u8(out), static_cast<long>(plain.size()), &schedule, ivec, &num);
      break;
  }
  return out;
}

std::string random_bytes(std::mt19937_64& random, std::size_t n) {
  std::string s(n, '\0');
  // Each char takes the low byte of a 64-bit random value.
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

TEST(BlowfishOracle, EveryModeMatchesOpenSslForRandomKeysVectorsAndLengths) {
  // A fixed seed makes every run use the same keys, vectors and lengths.
  std::mt19937_64 random(2024);
  for (const TCipherMode mode : {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    for (int round = 0; round < 40; ++round) {
      // Key lengths from 1 to 56 bytes, the range SetKey accepts.
      const std::string key = random_bytes(random, 1 + random() % 56);
      const std::string iv = random_bytes(random, 8);
      // From 0 to 599 bytes, which covers empty input and lengths that are not multiples of 8.
      const std::string plain = random_bytes(random, random() % 600);
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " key " << key.size() << " plain "
                                      << plain.size());
      TBlowfish bf;
      bf.CipherMode = mode;
      bf.StringMode = TStringMode::smNormal;
      bf.SetKey(key);
      bf.SetIV(iv);
      const std::string cipher = bf.EncryptString(plain);
      // Empty input gives empty output with no pad block, so there is nothing to compare with
      // OpenSSL.
      if (plain.empty()) {
        EXPECT_TRUE(cipher.empty());
        continue;
      }
      // Our padded text is OpenSSL's input: the cipher texts agree block for block.
      std::string padded = plain;
      // Appends n bytes of value n, with n from 1 to 8. For example, 13 bytes get three bytes of
      // 3, and 16 bytes get a full block of eight 8s.
      padded.append(8 - plain.size() % 8, static_cast<char>(8 - plain.size() % 8));
      EXPECT_EQ(cipher, openssl_encrypt(mode, key, iv, padded));

      // Encryption moved the chain forward, so the vector is set again before decrypting.
      bf.SetIV(iv);
      EXPECT_EQ(bf.DecryptString(cipher), plain);
    }
  }
}

TEST(BlowfishOracle, StreamMatchesOpenSslAcrossChunks) {
  std::mt19937_64 random(99);
  const std::string key = random_bytes(random, 56), iv = random_bytes(random, 8);
  // 13288 bytes span several 4096-byte chunks and are a whole number of blocks, so the pad is a
  // full block.
  const std::string plain = random_bytes(random, 3 * 4096 + 1000);
  for (const TCipherMode mode : {TCipherMode::CBC, TCipherMode::OFB}) {
    TBlowfish bf;
    bf.CipherMode = mode;
    bf.SetKey(key);
    bf.SetIV(iv);
    MemoryStream source(std::vector<uint8_t>(plain.begin(), plain.end())), destination;
    bf.EncryptStream(source, destination);
    const std::string cipher(destination.bytes().begin(), destination.bytes().end());
    std::string padded = plain + std::string(8, '\x08');
    EXPECT_EQ(cipher, openssl_encrypt(mode, key, iv, padded));
  }
}

// The chaining-mode example of the published vector list: key 0123456789ABCDEFF0E1D2C3B4A59687,
// vector FEDCBA9876543210, plain "7654321 Now is the time for " and a zero byte (29 bytes).
// CBC encrypts it zero-filled to 32 bytes; the feedback modes' first three blocks are compared.
TEST(BlowfishOracle, PublishedChainingVectors) {
  const std::string key = from_hex("0123456789ABCDEFF0E1D2C3B4A59687");
  const std::string iv = from_hex("FEDCBA9876543210");
  // 28 characters plus four zero bytes give 32 bytes: the 29-byte plain, zero-filled.
  const std::string plain = std::string("7654321 Now is the time for ") + std::string(4, '\0');
  struct Case {
    TCipherMode mode;
    std::size_t bytes;
    const char* cipher;
  };
  const Case cases[] = {
      {TCipherMode::CBC, 32, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"},
      {TCipherMode::CFB, 24, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200"},
      {TCipherMode::OFB, 24, "E73214A2822139CA62B343CC5B65587310DD908D0C241B22"},
  };
  for (const Case& c : cases) {
    TBlowfish bf;
    bf.CipherMode = c.mode;
    bf.SetKey(key);
    bf.SetIV(iv);
    // CBC takes all 32 bytes; the feedback modes take the first 24, three blocks.
    std::string blocks = plain.substr(0, c.bytes);
    bf.EncryptBlocks({u8(blocks), blocks.size()});
    EXPECT_EQ(to_hex(blocks), c.cipher) << static_cast<int>(c.mode);
    // The vector is reset so that in-place decryption walks the same chain back to the plain text.
    bf.SetIV(iv);
    bf.DecryptBlocks({u8(blocks), blocks.size()});
    EXPECT_EQ(blocks, plain.substr(0, c.bytes));
  }
}

}  // namespace
