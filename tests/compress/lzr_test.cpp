// TLZR, the LZRW1/KH block codec: known blocks, bit-exactness against a plain transcription of
// the algorithm, round trips into exactly sized buffers, and refusal of damaged blocks.
#include "compress/lzr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes compress(TLZR& codec, const Bytes& input) {
  Bytes block(input.size() + TLZR::kCompressSlack);
  block.resize(codec.CompressBlock(input, block));
  return block;
}

std::optional<Bytes> decompress(const Bytes& block, std::size_t capacity) {
  Bytes out(capacity);
  const auto produced = TLZR::DecompressBlock(block, out);
  if (!produced) return std::nullopt;
  out.resize(*produced);
  return out;
}

// The compressor exactly as the block format describes it, one step per line, with the
// 16 spare bytes after the input that the description allows it to read.
Bytes reference_compress(const Bytes& input) {
  const uint32_t n = static_cast<uint32_t>(input.size());
  Bytes src(input);
  src.resize(n + 16, 0);
  Bytes dst(n + 6);
  std::vector<int16_t> table(4096, -1);
  dst[0] = 0x40;
  uint32_t x = 0, y = 3, z = 1, i = 0;
  uint16_t w = 0;
  while (x < n && y <= n) {
    if (i == 16) {
      dst[z] = static_cast<uint8_t>(w >> 8);
      dst[z + 1] = static_cast<uint8_t>(w);
      z = y;
      y += 2;
      i = 0;
    }
    uint32_t s = 1;
    while (src[x + s] == src[x] && s < 4095 && x + s < n) ++s;
    if (s >= 16) {
      dst[y] = 0;
      dst[y + 1] = static_cast<uint8_t>((s - 16) >> 8);
      dst[y + 2] = static_cast<uint8_t>(s - 16);
      dst[y + 3] = src[x];
      y += 4;
      x += s;
      w = static_cast<uint16_t>(w * 2 + 1);
    } else {
      const uint32_t h = ((src[x] * 16u ^ src[x + 1]) * 16u) ^ src[x + 2];
      const uint32_t bucket = ((h * 40543u) >> 4) & 4095;
      const int32_t p = table[bucket];
      table[bucket] = static_cast<int16_t>(x);
      uint32_t l = 0;
      if (p != -1 && x - p < 4096)
        while (l < 18 && src[x + l] == src[p + l] && x + l < n) ++l;
      if (l >= 3) {
        const uint32_t k = (x - p) * 16 + (l - 3);
        dst[y] = static_cast<uint8_t>(k >> 8);
        dst[y + 1] = static_cast<uint8_t>(k);
        y += 2;
        x += l;
        w = static_cast<uint16_t>(w * 2 + 1);
      } else {
        dst[y++] = src[x++];
        w = static_cast<uint16_t>(w * 2);
      }
    }
    ++i;
  }
  w = static_cast<uint16_t>(w << (16 - i));
  dst[z] = static_cast<uint8_t>(w >> 8);
  dst[z + 1] = static_cast<uint8_t>(w);
  if (y > n) {
    dst[0] = 0x80;
    std::copy(input.begin(), input.end(), dst.begin() + 1);
    y = n + 1;
  }
  dst.resize(y);
  return dst;
}

// Text-like data with repeats at all distances, runs of every length and noise.
Bytes mixed_data(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data;
  const std::string words[] = {"kestrel ", "compress", "the ", "block ", "\r\n", "0123456789"};
  while (data.size() < size) {
    switch (random() % 4) {
      case 0: {
        const std::string& word = words[random() % 6];
        data.insert(data.end(), word.begin(), word.end());
        break;
      }
      case 1: data.insert(data.end(), random() % 40, static_cast<uint8_t>(random())); break;
      case 2:
        if (data.size() > 20) {
          const std::size_t distance = 1 + random() % std::min<std::size_t>(data.size() - 1, 5000);
          const std::size_t length = random() % 30;
          for (std::size_t k = 0; k < length; ++k) data.push_back(data[data.size() - distance]);
        }
        break;
      default:
        for (int k = random() % 8; k > 0; --k) data.push_back(static_cast<uint8_t>(random()));
    }
  }
  data.resize(size);
  return data;
}

Bytes random_data(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  return data;
}

TEST(LzrCompressBlock, KnownBlocks) {
  // Examples of the block format: stored short input, one run, a copy after three
  // literals, the empty input, and runs around the 16-byte and 4095-byte limits.
  struct Case {
    const char* name;
    Bytes input;
    Bytes block;
  };
  const Case cases[] = {
      {"abc stored", bytes_of("abc"), {0x80, 0x61, 0x62, 0x63}},
      {"100 a: one run", Bytes(100, 'a'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x61}},
      {"abc x6: copy 3 back", bytes_of("abcabcabcabcabcabc"), {0x40, 0x10, 0x00, 0x61, 0x62, 0x63, 0x00, 0x3C}},
      {"empty", {}, {0x80}},
      {"run of 15: literal + copy", Bytes(15, 'a'), {0x40, 0x40, 0x00, 0x61, 0x00, 0x1B}},
      {"run of 16", Bytes(16, 'a'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x61}},
      {"run of 4095", Bytes(4095, 'a'), {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 0x61}},
      {"run of 4096: cut at 4095", Bytes(4096, 'a'), {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 0x61, 0x61}},
  };
  TLZR codec;
  for (const Case& c : cases) {
    EXPECT_EQ(compress(codec, c.input), c.block) << c.name;
    EXPECT_EQ(decompress(c.block, c.input.size()), c.input) << c.name;
  }
}

TEST(LzrCompressBlock, IncompressibleFullBlockIsStored) {
  TLZR codec;
  const Bytes input = random_data(32768, 1);
  const Bytes block = compress(codec, input);
  ASSERT_EQ(block.size(), 32769u);
  EXPECT_EQ(block[0], 0x80);
  EXPECT_TRUE(std::equal(input.begin(), input.end(), block.begin() + 1));
}

TEST(LzrCompressBlock, MatchesPlainTranscriptionAndRoundTrips) {
  TLZR codec;
  std::mt19937 random(7);
  std::vector<Bytes> inputs;
  for (std::size_t size : {1, 2, 3, 17, 18, 19, 100, 1000, 4097, 20000, 32767, 32768})
    inputs.push_back(mixed_data(size, static_cast<uint32_t>(size)));
  for (int k = 0; k < 40; ++k) inputs.push_back(mixed_data(random() % 32769, random()));
  inputs.push_back(Bytes(32768, 0));
  inputs.push_back(random_data(32768, 3));
  Bytes tail_runs = mixed_data(5000, 9);  // ends in runs of 14..17 to test the end limits
  for (int k = 14; k <= 17; ++k) tail_runs.insert(tail_runs.end(), k, static_cast<uint8_t>(k));
  inputs.push_back(tail_runs);
  // Ends in a repeat of earlier bytes, so that copies start in each of the last 24 positions,
  // where fewer than the longest copy's 18 bytes are left.
  for (std::size_t tail = 1; tail <= 24; ++tail) {
    Bytes input = mixed_data(3000, static_cast<uint32_t>(tail));
    input.insert(input.end(), input.begin() + 100, input.begin() + 100 + static_cast<std::ptrdiff_t>(tail));
    inputs.push_back(input);
  }
  // Noise then zeros: around 29,100 noise bytes the block flips between compressed and stored.
  for (std::size_t noise : {28000, 29000, 29100, 29150, 29200, 30000}) {
    Bytes input = random_data(noise, static_cast<uint32_t>(noise));
    input.resize(32768, 0);
    inputs.push_back(input);
  }

  for (const Bytes& input : inputs) {
    const Bytes block = compress(codec, input);
    ASSERT_EQ(block, reference_compress(input)) << "size " << input.size();
    ASSERT_LE(block.size(), input.size() + 1);
    // Decoding into a buffer of exactly the original size: any write past it shows in ASan.
    ASSERT_EQ(decompress(block, input.size()), input) << "size " << input.size();
  }
}

TEST(LzrDecompressBlock, ShortBlocksAndForeignFlag) {
  EXPECT_EQ(decompress({}, 10), Bytes{});
  EXPECT_EQ(decompress({0x40}, 10), Bytes{});
  EXPECT_EQ(decompress({0x40, 0x00}, 10), Bytes{});
  EXPECT_EQ(decompress({0x80}, 0), Bytes{});
  // Any flag but 0x80 means compressed items.
  EXPECT_EQ(decompress({0x41, 0x00, 0x00, 'z'}, 10), bytes_of("z"));
  // A copy may overlap its own output; a copy may reach exactly to the start.
  EXPECT_EQ(decompress({0x40, 0x40, 0x00, 'q', 0x00, 0x12}, 6), Bytes(6, 'q'));
  EXPECT_EQ(decompress({0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x30}, 6), bytes_of("abcabc"));
}

TEST(LzrDecompressBlock, RefusesDamagedBlocks) {
  Bytes sixteen_literals = {0x40, 0x00, 0x00};
  sixteen_literals.insert(sixteen_literals.end(), 16, 'x');
  struct Case {
    const char* name;
    Bytes block;
    std::size_t capacity;
  };
  const std::vector<Case> cases = {
      {"copy before the start", {0x40, 0x80, 0x00, 0x00, 0x10}, 100},
      {"copy reaching one byte too far", {0x40, 0x40, 0x00, 'a', 0x00, 0x20}, 100},
      {"run beyond capacity", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x61}, 99},
      {"copy beyond capacity", {0x40, 0x40, 0x00, 'q', 0x00, 0x12}, 5},
      {"literal beyond capacity", {0x40, 0x00, 0x00, 'a', 'b'}, 1},
      {"stored beyond capacity", {0x80, 1, 2, 3, 4}, 3},
      {"copy cut off", {0x40, 0x80, 0x00, 0x00}, 100},
      {"run cut off", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54}, 1000},
      {"control word cut off", [&] { Bytes b = sixteen_literals; b.push_back(0); return b; }(), 100},
      {"control word without item", [&] { Bytes b = sixteen_literals; b.insert(b.end(), {0, 0}); return b; }(), 100},
  };
  for (const Case& c : cases) EXPECT_EQ(decompress(c.block, c.capacity), std::nullopt) << c.name;
  // The same blocks with room enough, where they are sound, decode.
  EXPECT_EQ(decompress({0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x61}, 100), Bytes(100, 'a'));
  EXPECT_EQ(decompress({0x80, 1, 2, 3, 4}, 4), (Bytes{1, 2, 3, 4}));
}

TEST(LzrDecompressBlock, DamagedBytesStayInBounds) {
  // Random blocks, and real blocks with a few bytes changed, decoded into destinations of
  // exactly the original size or a little less: ASan sees any access outside them.
  std::mt19937 random(11);
  TLZR codec;
  for (int k = 0; k < 2000; ++k) {
    Bytes block = random_data(random() % 64, random());
    if (!block.empty()) block[0] = 0x40;
    Bytes out(random() % 200);
    const auto produced = TLZR::DecompressBlock(block, out);
    if (produced) {
      EXPECT_LE(*produced, out.size());
    }
  }
  for (int k = 0; k < 300; ++k) {
    const Bytes input = mixed_data(1 + random() % 3000, random());
    Bytes block = compress(codec, input);
    if (block[0] != 0x40) continue;
    for (int changes = 1 + random() % 3; changes > 0; --changes) block[1 + random() % (block.size() - 1)] = static_cast<uint8_t>(random());
    Bytes out(input.size() - random() % std::min<std::size_t>(input.size(), 40));
    const auto produced = TLZR::DecompressBlock(block, out);
    if (produced) {
      EXPECT_LE(*produced, out.size());
    }
  }
}

}  // namespace
}  // namespace kestrel
