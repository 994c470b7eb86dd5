// Streams written token by token with the codec's own model and code writer: the exact bits
// the encoder must produce for a known parse, and a tree driven deep enough that a code longer
// than 16 bits is written and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "compress/lzh.h"
#include "compress/lzh_code_writer.h"
#include "compress/lzh_huffman.h"
#include "lzh_reference.h"
#include "lzh_test_streams.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;

int code_length(const lzh::LzhHuffman& model, int symbol) {
  int length = 0;
  for (int node = model.leaf(symbol); node != lzh::kRoot; node = model.parent(node)) ++length;
  return length;
}

Bytes encode(const Bytes& input) {
  test::MemorySource source(input);
  test::MemorySink sink;
  TLZH().Encode(source, sink);
  return sink.all();
}

Bytes decode(const Bytes& body, size_t count, LzhDecodeStats& stats) {
  test::MemorySource source(body);
  test::MemorySink sink(count);
  stats = TLZH().Decode(static_cast<uint32_t>(count), source, sink);
  return sink.all();
}

// 100 'a': the literal 'a', then a match of 60 and one of 39, both one byte back (position 0).
TEST(LzhTokenStream, RunOfHundredIsLiteralAndTwoOverlappingMatches) {
  test::MemorySink expected;
  auto model = std::make_unique<lzh::LzhHuffman>();
  model->start();
  lzh::LzhCodeWriter writer(expected);
  writer.put_symbol(*model, 'a');
  writer.put_symbol(*model, 253 + 60);
  writer.put_position(0);
  writer.put_symbol(*model, 253 + 39);
  writer.put_position(0);
  writer.finish();
  EXPECT_EQ(encode(Bytes(100, 'a')), expected.all());
}

// Match lengths 3..11 counted in a Fibonacci-like progression make the tree a long chain, and
// the leaves of unused literals end up below it: the literal 'Z' then gets a code of 17 or more
// bits. The stream (a run of 'a' grown by matches one byte back, then 'Z') must decode exactly.
TEST(LzhTokenStream, CodeLongerThanSixteenBitsIsWrittenWhole) {
  const int kCounts[] = {268, 536, 832, 1422, 2337, 3902, 6474, 10766, 17888};  // lengths 3..11
  std::vector<int> lengths;
  for (int i = 0; i < 9; ++i) lengths.insert(lengths.end(), kCounts[i], 3 + i);
  std::mt19937 rng(1);
  for (size_t i = lengths.size(); i > 1; --i) std::swap(lengths[i - 1], lengths[rng() % i]);

  auto model = std::make_unique<lzh::LzhHuffman>();
  model->start();
  test::MemorySink body_sink;
  lzh::LzhCodeWriter writer(body_sink);
  Bytes expected;
  writer.put_symbol(*model, 'a');
  expected.push_back('a');
  int longest = 0;
  for (const int length : lengths) {
    writer.put_symbol(*model, 253 + length);
    writer.put_position(0);
    expected.insert(expected.end(), length, 'a');
    if (code_length(*model, 'Z') > 16) {
      longest = writer.put_symbol(*model, 'Z');
      expected.push_back('Z');
      break;
    }
  }
  writer.finish();
  ASSERT_GT(longest, 16);
  RecordProperty("longest_code", longest);

  const Bytes body = body_sink.all();
  LzhDecodeStats stats;
  EXPECT_EQ(decode(body, expected.size(), stats), expected);
  EXPECT_FALSE(stats.ran_past_end);
  EXPECT_GT(stats.bits_consumed, (body.size() - 1) * 8);
  EXPECT_EQ(test::ReferenceLzh().decode(body, static_cast<uint32_t>(expected.size())), expected);
  // Cutting the stream inside the long code shows up as a read past the end.
  const Bytes cut(body.begin(), body.end() - 2);
  decode(cut, expected.size(), stats);
  EXPECT_TRUE(stats.ran_past_end);
}

}  // namespace
}  // namespace kestrel
