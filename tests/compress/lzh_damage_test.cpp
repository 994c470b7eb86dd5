// TLZH::Decode on damaged input: never more bytes than asked for, never outside its buffers
// (run under ASan), and the stats tell the caller what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compress/lzh.h"
#include "lzh_reference.h"
#include "lzh_test_streams.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& input) {
  test::MemorySource source(input);
  test::MemorySink sink;
  TLZH().Encode(source, sink);
  return sink.all();
}

// The sink throws if the decoder sends more than `count` bytes.
LzhDecodeStats decode(const Bytes& body, uint32_t count, Bytes* out = nullptr) {
  test::MemorySource source(body);
  test::MemorySink sink(count);
  const LzhDecodeStats stats = TLZH().Decode(count, source, sink);
  EXPECT_EQ(sink.all().size(), stats.produced);
  if (out) *out = sink.bytes;
  return stats;
}

Bytes sample_input() {
  std::mt19937 rng(11);
  Bytes input;
  for (int i = 0; i < 3000; ++i) {
    input.push_back(static_cast<uint8_t>("lzh window tree "[rng() % 16]));
    if (i % 100 == 0) input.push_back(static_cast<uint8_t>(rng()));
  }
  return input;
}

// A cut body is reported, and decoding stops at the first symbol that needed the missing bits:
// what came before is the input's own beginning.
TEST(LzhDamage, TruncatedBodyRunsPastEndAndStopsThere) {
  const Bytes input = sample_input();
  const Bytes body = encode(input);
  const auto count = static_cast<uint32_t>(input.size());
  for (size_t keep : {size_t{0}, size_t{1}, body.size() / 2, body.size() - 1}) {
    SCOPED_TRACE("kept " + std::to_string(keep) + " of " + std::to_string(body.size()));
    Bytes out;
    const LzhDecodeStats stats = decode(Bytes(body.begin(), body.begin() + keep), count, &out);
    EXPECT_TRUE(stats.ran_past_end);
    EXPECT_LE(stats.produced, count);
    EXPECT_LT(stats.produced, keep * 8 * 60 + 61);  // at most a 60-byte match per bit read
    const size_t sound = out.size() > 60 ? out.size() - 60 : 0;  // before the last symbol
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(sound), input.begin()));
  }
}

// A damaged header may ask for 2 GiB from a few bytes: the decoder stops where they run out.
TEST(LzhDamage, HugeCountFromATinyBodyStopsEarly) {
  Bytes out;
  const LzhDecodeStats stats = decode(Bytes{0x12, 0x34, 0x56, 0x78}, 0x7FFFFFFFu, &out);
  EXPECT_TRUE(stats.ran_past_end);
  EXPECT_EQ(stats.produced, out.size());
  EXPECT_LE(stats.produced, 4u * 8 * 60 + 60);
}

// Bytes after a sound body are left unread by the symbols: the caller sees that more than the
// final partial byte was not consumed.
TEST(LzhDamage, TrailingBytesAreNotConsumed) {
  const Bytes input = sample_input();
  Bytes body = encode(input);
  const size_t sound = body.size();
  body.insert(body.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Bytes out;
  const LzhDecodeStats stats = decode(body, static_cast<uint32_t>(input.size()), &out);
  EXPECT_EQ(out, input);
  EXPECT_FALSE(stats.ran_past_end);
  EXPECT_LE(stats.bits_consumed, sound * 8);
  EXPECT_LT(stats.bits_consumed, (body.size() - 1) * 8);
}

// A stream whose last match reaches past the count: exactly `count` bytes come out.
TEST(LzhDamage, LastMatchIsCutAtCount) {
  const Bytes body = encode(Bytes(100, 'a'));  // 'a', then matches of 60 and 39
  for (uint32_t count : {1u, 2u, 10u, 61u, 62u, 99u}) {
    SCOPED_TRACE(count);
    Bytes out;
    const LzhDecodeStats stats = decode(body, count, &out);
    EXPECT_EQ(out, Bytes(count, 'a'));
    EXPECT_FALSE(stats.ran_past_end);
  }
}

// Arbitrary bodies and counts: whatever the bits say, the bytes the plain step-by-step decoder
// makes of them, all `count` of them unless the body ran out first, and no overrun.
TEST(LzhDamage, GarbageDecodesLikeThePlainDecoder) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 40; ++trial) {
    Bytes body(rng() % 3000);
    for (auto& b : body) b = static_cast<uint8_t>(rng());
    if (trial % 4 == 0)
      for (auto& b : body) b = trial % 8 == 0 ? 0xFF : 0x00;  // deepest paths, zero positions
    const uint32_t count = rng() % 20000;
    SCOPED_TRACE("trial " + std::to_string(trial));
    Bytes out;
    const LzhDecodeStats stats = decode(body, count, &out);
    EXPECT_EQ(stats.produced, out.size());
    if (!stats.ran_past_end) {
      EXPECT_EQ(stats.produced, count);
    }
    const Bytes reference = test::ReferenceLzh().decode(body, count);
    EXPECT_EQ(out, Bytes(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(out.size())));
    EXPECT_EQ(stats.ran_past_end, stats.bits_consumed > body.size() * 8);
  }
}

// No body at all: the first symbol is made of zeros and is the only one.
TEST(LzhDamage, EmptyBodyWithNonZeroCount) {
  const LzhDecodeStats stats = decode({}, 7);
  EXPECT_GE(stats.produced, 1u);
  EXPECT_LE(stats.produced, 7u);
  EXPECT_TRUE(stats.ran_past_end);
}

}  // namespace
}  // namespace kestrel
