// OfbKeystreamPipe: the same bytes as TBlowfish in OFB mode for any lengths and pieces, across
// its chunks and its ring, and a pipe abandoned at any point ends without hanging.
#include "cipher/ofb_keystream_pipe.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../platform/watchdog.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Watchdog;

constexpr std::size_t kChunk = OfbKeystreamPipe::kChunkBytes;
constexpr std::size_t kRing = kChunk * OfbKeystreamPipe::kChunksInFlight;

Bytes random_bytes(std::size_t size, std::mt19937& rng) {
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

std::string random_text(std::size_t size, std::mt19937& rng) {
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(rng());
  return out;
}

// TBlowfish in OFB mode over the data, as the file flows key it; the tail past the last whole
// block is decrypted within a padded copy.
Bytes blowfish_ofb(const std::string& key, const std::string& iv, Bytes data) {
  TBlowfish cipher;
  cipher.CipherMode = TCipherMode::OFB;
  cipher.SetKey(key);
  cipher.SetIV(iv);
  const std::size_t size = data.size();
  data.resize((size + 7) / 8 * 8);
  cipher.DecryptBlocks(data);
  data.resize(size);
  return data;
}

// Lengths around a chunk and the whole ring, applied in random pieces (empty ones and pieces
// that cut blocks included), under random keys and vectors of any length.
TEST(OfbKeystreamPipe, SameBytesAsBlowfishOfb) {
  Watchdog watchdog;
  std::mt19937 rng(4242);
  const std::size_t sizes[] = {0,         1,         7,         8,        kChunk - 1, kChunk,    kChunk + 1,
                               kRing - 1, kRing,     kRing + 1, 3 * kRing + 5, 123457};
  for (const std::size_t size : sizes) {
    const std::string key = random_text(1 + rng() % 56, rng);
    const std::string iv = random_text(rng() % 20, rng);
    const Bytes data = random_bytes(size, rng);
    SCOPED_TRACE("size " + std::to_string(size) + ", key of " + std::to_string(key.size()));
    Bytes piped = data;
    {
      OfbKeystreamPipe pipe(key, iv);
      std::size_t at = 0;
      while (at < size) {
        const std::size_t piece = std::min<std::size_t>(size - at, rng() % 3 == 0 ? rng() % 20 : rng() % (2 * kChunk));
        pipe.apply({piped.data() + at, piece});
        at += piece;
      }
    }
    EXPECT_EQ(piped, blowfish_ofb(key, iv, data));
  }
}

// The pipe goes with its producer idle, busy, or waiting for room, and never hangs.
TEST(OfbKeystreamPipe, AbandonedAtAnyPoint) {
  Watchdog watchdog;
  for (const std::size_t used : {std::size_t{0}, std::size_t{1}, kChunk, kRing, 5 * kRing}) {
    SCOPED_TRACE("used " + std::to_string(used));
    Bytes data(used);
    OfbKeystreamPipe pipe("passphrase", "passphrase");
    pipe.apply(data);
    EXPECT_EQ(data, blowfish_ofb("passphrase", "passphrase", Bytes(used)));
  }
}

TEST(OfbKeystreamPipe, RefusesAKeyOfTheWrongLength) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{57}}) {
    try {
      OfbKeystreamPipe pipe(std::string(length, 'k'), "iv");
      ADD_FAILURE() << "a key of " << length << " bytes was taken";
    } catch (const EKeyError& e) {
      EXPECT_STREQ(e.what(), "Blowfish: Key must be between 1 and 56 bytes");
    }
  }
}

}  // namespace
}  // namespace kestrel
