// TLZH::Encode on two threads: the same bytes as on one thread, for the known answers, around
// the token ring's capacity and at the input's edges; a failure on either side (the source's
// or the sink's, at any point) comes back once from the call, and both threads have ended.
#include "compress/lzh.h"
#include "compress/lzh_encoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../platform/watchdog.h"
#include "lzh_test_inputs.h"
#include "lzh_test_streams.h"

namespace kestrel {
namespace {

using Bytes = std::vector<uint8_t>;
using test::random_bytes;
using test::text_like;
using lzh::LzhEncoder;

using test::Watchdog;

Bytes read_vector(const std::string& name) {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/tests/vectors/streams/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << name;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes encode(const Bytes& input, unsigned threads, uint32_t* consumed = nullptr) {
  test::MemorySource source(input, 1000);
  test::MemorySink sink;
  const uint32_t n = TLZH().Encode(source, sink, threads);
  if (consumed) *consumed = n;
  return sink.all();
}

// An input the encoder codes as exactly one literal per byte, so that its size counts the
// tokens: a de Bruijn sequence of order 2 over 64 byte values (none a space), repeated. Each
// pair of neighbours occurs once per 4096 bytes, farther apart than any match reaches, so no
// 3 bytes ever repeat within reach, and none starts like the window's initial spaces.
Bytes literals_only(std::size_t size) {
  Bytes cycle;
  for (uint8_t i = 0; i < 64; ++i) {
    cycle.push_back(0x40 + i);
    for (uint8_t j = i + 1; j < 64; ++j) {
      cycle.push_back(0x40 + i);
      cycle.push_back(0x40 + j);
    }
  }
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = cycle[i % cycle.size()];
  return out;
}

TEST(LzhPipeline, LiteralsOnlyInputHasNoRepeatedPairWithinTheWindow) {
  const Bytes input = literals_only(4096 + 1);
  std::set<std::pair<uint8_t, uint8_t>> pairs;
  for (std::size_t i = 0; i < 4096; ++i) pairs.insert({input[i], input[i + 1]});
  EXPECT_EQ(pairs.size(), 4096u);
}

// The known answers of an independent implementation: header "!HZL" + size, then the body.
TEST(LzhPipeline, KnownAnswerStreams) {
  Watchdog watchdog;
  for (const std::string name : {"empty", "one-byte", "short-text", "text-20k", "random-3k", "runs-70k"}) {
    SCOPED_TRACE(name);
    const Bytes input = read_vector(name + ".bin");
    const Bytes good = read_vector(name + ".good");
    ASSERT_GE(good.size(), 8u);
    ASSERT_EQ(Bytes(good.begin(), good.begin() + 4), (Bytes{'!', 'H', 'Z', 'L'}));
    const uint32_t size = good[4] | good[5] << 8 | good[6] << 16 | static_cast<uint32_t>(good[7]) << 24;
    ASSERT_EQ(size, input.size());
    const Bytes body(good.begin() + 8, good.end());
    for (const unsigned threads : {1u, 2u, 4u}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      uint32_t consumed = 0;
      EXPECT_EQ(encode(input, threads, &consumed), body);
      EXPECT_EQ(consumed, input.size());
    }
  }
}

// Token counts just below, at and above one block and the whole ring, and several rings: the
// last block may be partial, exactly full, or the first of a new round.
TEST(LzhPipeline, SameBytesAroundTheRingsCapacity) {
  Watchdog watchdog;
  constexpr std::size_t kBlock = LzhEncoder::kTokensPerBlock;
  constexpr std::size_t kRing = kBlock * LzhEncoder::kBlocksInFlight;
  for (const std::size_t tokens : {std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, kRing - 1, kRing, kRing + 1,
                                   2 * kRing, 3 * kRing + kBlock / 2}) {
    SCOPED_TRACE("tokens " + std::to_string(tokens));
    const Bytes input = literals_only(tokens);
    uint32_t consumed = 0;
    const Bytes two = encode(input, 2, &consumed);
    EXPECT_EQ(consumed, tokens);
    EXPECT_EQ(two, encode(input, 1));
  }
}

// Inputs whose last token is a match or a literal, runs, noise, leading spaces, and random
// sizes of text.
TEST(LzhPipeline, SameBytesAsOneThread) {
  Watchdog watchdog;
  struct Case {
    std::string name;
    Bytes input;
  };
  std::vector<Case> cases;
  Bytes ends_in_match = text_like(20000, 1);
  ends_in_match.insert(ends_in_match.end(), 200, 'a');
  cases.push_back({"ends in a match", ends_in_match});
  Bytes ends_in_literal = text_like(20000, 2);
  ends_in_literal.push_back(0xFF);
  cases.push_back({"ends in a literal", ends_in_literal});
  cases.push_back({"one long run", Bytes(100000, 'x')});
  cases.push_back({"noise", random_bytes(90000, 3)});
  cases.push_back({"leading spaces", Bytes(5000, ' ')});
  std::mt19937 rng(20240518);
  for (int i = 0; i < 6; ++i) {
    const std::size_t size = rng() % 300000;
    cases.push_back({"text of " + std::to_string(size), text_like(size, rng())});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t consumed = 0;
    EXPECT_EQ(encode(c.input, 2, &consumed), encode(c.input, 1));
    EXPECT_EQ(consumed, c.input.size());
  }
}

// A fault with a serial number, so that the test knows which throw it caught.
struct InjectedFault : std::runtime_error {
  explicit InjectedFault(int serial) : std::runtime_error("injected fault"), serial(serial) {}
  int serial;
};

std::atomic<int> next_serial{1};

// Serves its bytes in pieces and throws at its fail_at-th refill (counting from 0); notes
// the threads that read it and how much it has handed out.
class FaultySource : public ByteSource {
 public:
  FaultySource(const Bytes& bytes, std::size_t piece, int fail_at) : bytes_(bytes), piece_(piece), fail_at_(fail_at) {}
  std::atomic<std::size_t> handed_out{0};
  std::set<std::thread::id> readers;
  int thrown = 0;  // serial of the fault thrown, 0 for none

 protected:
  bool refill() override {
    readers.insert(std::this_thread::get_id());
    if (refills_++ == fail_at_) {
      thrown = next_serial++;
      throw InjectedFault(thrown);
    }
    const std::size_t at = handed_out;
    if (at == bytes_.size()) return false;
    const std::size_t n = std::min(piece_, bytes_.size() - at);
    pos_ = bytes_.data() + at;
    end_ = pos_ + n;
    handed_out = at + n;
    return true;
  }

 private:
  const Bytes& bytes_;
  std::size_t piece_;
  int fail_at_;
  int refills_ = 0;
};

// Collects through a small buffer and throws at its fail_at-th drain (counting from 0). Given
// a source, its first drain first waits until that has handed out `wait_for_source` bytes, and
// a little longer: time for a match finder that did not wait for room to overwrite a block.
class FaultySink : public ByteSink {
 public:
  explicit FaultySink(int fail_at, const FaultySource* source = nullptr, std::size_t wait_for_source = 0)
      : fail_at_(fail_at), source_(source), wait_for_source_(wait_for_source) {
    pos_ = buffer_;
    end_ = buffer_ + sizeof buffer_;
  }
  Bytes bytes;
  std::set<std::thread::id> writers;
  int thrown = 0;

  void flush() override {
    bytes.insert(bytes.end(), buffer_, pos_);
    pos_ = buffer_;
  }

 protected:
  void drain() override {
    writers.insert(std::this_thread::get_id());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (drains_ == 0 && source_ && source_->handed_out < wait_for_source_ && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (drains_ == 0 && source_) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (drains_++ == fail_at_) {
      thrown = next_serial++;
      throw InjectedFault(thrown);
    }
    flush();
  }

 private:
  uint8_t buffer_[64];
  int fail_at_;
  int drains_ = 0;
  const FaultySource* source_;
  std::size_t wait_for_source_;
};

// Runs Encode and returns the serial of the fault it threw (0 for none).
int encode_faulty(FaultySource& source, FaultySink& sink, unsigned threads) {
  try {
    TLZH().Encode(source, sink, threads);
  } catch (const InjectedFault& fault) {
    return fault.serial;
  }
  return 0;
}

TEST(LzhPipeline, SourceAndSinkEachUsedByOneThread) {
  Watchdog watchdog;
  const Bytes input = text_like(200000, 5);
  for (const unsigned threads : {1u, 2u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    FaultySource source(input, 100, -1);
    FaultySink sink(-1);
    EXPECT_EQ(encode_faulty(source, sink, threads), 0);
    sink.flush();
    EXPECT_EQ(sink.bytes, encode(input, 1));
    EXPECT_EQ(source.readers, std::set{std::this_thread::get_id()});
    ASSERT_EQ(sink.writers.size(), 1u);
    EXPECT_EQ(*sink.writers.begin() == std::this_thread::get_id(), threads == 1);
  }
}

// A fault at a random refill or drain, or one on each side: the call throws the first fault
// that happened, the one thrown, and a fault point past the end changes nothing.
TEST(LzhPipeline, FaultsAtRandomPointsAreRethrownOnce) {
  Watchdog watchdog;
  const Bytes input = text_like(150000, 6);
  constexpr std::size_t kPiece = 512;
  const int refills = static_cast<int>(input.size() / kPiece) + 2;
  const Bytes expected = encode(input, 1);
  const int drains = static_cast<int>(expected.size() / 64);
  std::mt19937 rng(77);
  for (int trial = 0; trial < 30; ++trial) {
    const int source_fails = trial % 3 == 1 ? -1 : static_cast<int>(rng() % (refills + 3));
    const int sink_fails = trial % 3 == 0 ? -1 : static_cast<int>(rng() % (drains + 3));
    SCOPED_TRACE("source fails at " + std::to_string(source_fails) + ", sink at " + std::to_string(sink_fails));
    FaultySource source(input, kPiece, source_fails);
    FaultySink sink(sink_fails);
    const int caught = encode_faulty(source, sink, 2);
    if (source.thrown == 0 && sink.thrown == 0) {
      EXPECT_EQ(caught, 0);
      sink.flush();
      EXPECT_EQ(sink.bytes, expected);
    } else {
      EXPECT_TRUE(caught == source.thrown || caught == sink.thrown);
      EXPECT_NE(caught, 0);
    }
  }
}

// The coder stalls until the match finder has filled the ring, then goes on: no block is
// overwritten before it is coded.
TEST(LzhPipeline, SlowSinkFillsTheRing) {
  Watchdog watchdog;
  const Bytes input = random_bytes(200000, 8);  // no two blocks of tokens alike
  FaultySource source(input, 64, -1);
  FaultySink sink(-1, &source, LzhEncoder::kTokensPerBlock * LzhEncoder::kBlocksInFlight);
  EXPECT_EQ(encode_faulty(source, sink, 2), 0);
  sink.flush();
  EXPECT_EQ(sink.bytes, encode(input, 1));
}

// The sink fails while the match finder waits for room (the ring is full), and the source
// fails while the coder waits for tokens (the ring is empty).
TEST(LzhPipeline, FaultWhileTheOtherSideWaits) {
  Watchdog watchdog;
  const Bytes input = literals_only(200000);
  {
    SCOPED_TRACE("ring full");
    FaultySource source(input, 64, -1);
    FaultySink sink(0, &source, LzhEncoder::kTokensPerBlock * LzhEncoder::kBlocksInFlight);
    const int caught = encode_faulty(source, sink, 2);
    EXPECT_NE(caught, 0);
    EXPECT_EQ(caught, sink.thrown);
    EXPECT_LT(source.handed_out, input.size());
  }
  {
    SCOPED_TRACE("ring empty");
    FaultySource source(input, 64, 3);
    FaultySink sink(-1);
    const int caught = encode_faulty(source, sink, 2);
    EXPECT_NE(caught, 0);
    EXPECT_EQ(caught, source.thrown);
  }
}

}  // namespace
}  // namespace kestrel
