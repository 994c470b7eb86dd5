// TLZH: known answers, agreement with a plain step-by-step codec, and round trips over inputs
// that exercise the window wrap, the Huffman rebuilds, long runs and the initial space fill.
#include "compress/lzh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lzh_reference.h"
#include "lzh_test_inputs.h"
#include "lzh_test_streams.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;
using test::random_bytes;
using test::text_like;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes encode(const Bytes& input, uint32_t* consumed = nullptr) {
  test::MemorySource source(input);
  test::MemorySink sink;
  const uint32_t n = TLZH().Encode(source, sink);
  if (consumed) *consumed = n;
  return sink.all();
}

Bytes decode(const Bytes& body, uint32_t count, LzhDecodeStats* stats = nullptr) {
  test::MemorySource source(body);
  test::MemorySink sink(count);
  const LzhDecodeStats s = TLZH().Decode(count, source, sink);
  if (stats) *stats = s;
  return sink.all();
}

// Known answers: "abc" and the empty input (whose one literal is the zero at position 4036).
TEST(LzhCodec, KnownAnswers) {
  struct Case {
    std::string input;
    Bytes body;
  };
  const Case cases[] = {
      {"abc", {0xF6, 0xFB, 0xBD, 0xE0}},
      {"", {0xC6, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    uint32_t consumed = 99;
    EXPECT_EQ(encode(bytes_of(c.input), &consumed), c.body);
    EXPECT_EQ(consumed, c.input.size());
    LzhDecodeStats stats;
    EXPECT_EQ(decode(c.body, static_cast<uint32_t>(c.input.size()), &stats), bytes_of(c.input));
    EXPECT_EQ(stats.produced, c.input.size());
    EXPECT_FALSE(stats.ran_past_end);
  }
}

TEST(LzhCodec, DecodingZeroBytesProducesNothingAndReadsNothing) {
  const Bytes body = {0xC6, 0x00};
  test::MemorySource source(body);
  test::MemorySink sink;
  const LzhDecodeStats stats = TLZH().Decode(0, source, sink);
  EXPECT_TRUE(sink.all().empty());
  EXPECT_EQ(stats.produced, 0u);
  EXPECT_EQ(stats.bits_consumed, 0u);
  EXPECT_FALSE(stats.ran_past_end);
  EXPECT_EQ(source.taken(), 0u);
}

struct RoundTripCase {
  std::string name;
  Bytes input;
};

std::vector<RoundTripCase> round_trip_cases() {
  std::vector<RoundTripCase> cases;
  for (size_t run : {15, 16, 60, 61, 4095, 4096}) cases.push_back({"run of " + std::to_string(run), Bytes(run, 'x')});
  cases.push_back({"100 a", Bytes(100, 'a')});
  cases.push_back({"leading spaces", bytes_of("        " + std::string(70, ' ') + "then text   with spaces")});
  cases.push_back({"only spaces", Bytes(5000, ' ')});
  cases.push_back({"zeros", Bytes(300, 0)});
  // Ascending records (each string the greatest of its tree so far) and descending ones (the
  // window drops the greatest strings first), long enough for the window to slide.
  std::string ascending, descending;
  for (int i = 0; i < 1500; ++i) {
    char record[16];
    std::snprintf(record, sizeof record, "uni%04X\x07", i);
    ascending += record;
    std::snprintf(record, sizeof record, "id=%05d;", 99999 - 7 * i);
    descending += record;
  }
  cases.push_back({"ascending records", bytes_of(ascending)});
  cases.push_back({"descending records", bytes_of(descending)});
  // Numbered records, as in logs and tables: each string lies beside the one that follows the
  // previous string's neighbour, and the numbers climb within their trees without being the
  // greatest there once a greater string keeps turning up; long enough for the window to slide.
  std::string numbered, under_greater;
  for (int i = 0; i < 6000; ++i) {
    char record[16];
    std::snprintf(record, sizeof record, "A%06d", i);
    numbered += record;
    under_greater += record;
    if (i % 300 == 0) under_greater += "A\xff\xfe";
  }
  cases.push_back({"numbered records", bytes_of(numbered)});
  cases.push_back({"numbered records under a greater string", bytes_of(under_greater)});
  // Runs of the greatest byte: the greatest string of its tree recurs in full and is replaced.
  Bytes runs;
  for (int i = 0; i < 6; ++i) {
    runs.insert(runs.end(), 70 + 10 * i, 0xFF);
    runs.insert(runs.end(), {'a', 0xFF, 'b', 0xFE});
  }
  cases.push_back({"runs of 0xFF", runs});
  for (size_t size : {1, 2, 3, 59, 60, 61, 4035, 4036, 4097, 9000, 60000}) {
    cases.push_back({"random " + std::to_string(size), random_bytes(size, static_cast<uint32_t>(size))});
    cases.push_back({"text " + std::to_string(size), text_like(size, static_cast<uint32_t>(size))});
  }
  return cases;
}

// The fast codec writes exactly the bits of the plain one, and both read them back.
TEST(LzhCodec, MatchesPlainCodecAndRoundTrips) {
  for (const RoundTripCase& c : round_trip_cases()) {
    SCOPED_TRACE(c.name);
    const Bytes body = encode(c.input);
    test::ReferenceLzh reference;
    EXPECT_EQ(body, reference.encode(c.input));
    const auto count = static_cast<uint32_t>(c.input.size());
    LzhDecodeStats stats;
    EXPECT_EQ(decode(body, count, &stats), c.input);
    EXPECT_FALSE(stats.ran_past_end);
    // A sound body is used up to within its last byte.
    EXPECT_LE(stats.bits_consumed, body.size() * 8);
    EXPECT_GT(stats.bits_consumed, (body.size() - 1) * 8);
    EXPECT_EQ(reference.decode(body, count), c.input);
  }
}

// More than 32,454 symbols: the tree is rebuilt, first at that count and then again whenever
// the halved counts have grown back (about 16,000 symbols later); both sides must stay in
// step through every rebuild.
TEST(LzhCodec, CrossesHuffmanRebuilds) {
  struct Case {
    std::string name;
    Bytes input;
  };
  Bytes mixed = text_like(30000, 7);  // about 9,000 symbols, then one per byte of noise
  const Bytes noise = random_bytes(50000, 8);
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  const Case cases[] = {
      {"random 34000 (one literal per byte)", random_bytes(34000, 3)},
      {"text then noise", mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = encode(c.input);
    EXPECT_EQ(body, test::ReferenceLzh().encode(c.input));
    EXPECT_EQ(decode(body, static_cast<uint32_t>(c.input.size())), c.input);
  }
}

}  // namespace
}  // namespace kestrel
