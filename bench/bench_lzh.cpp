// LZH against zlib level 6 on a mixed corpus: the file named by KESTREL_CORPUS (make one with
// /work/shared/bench/make-corpus), or else an 8 MiB synthetic mix of text, binary-like records
// and noise. Prints the compressed sizes and the two ratios, and the encoder on two threads
// against itself on one (wall time, the same bytes).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "compress/lzh.h"
#include "support/memory_byte_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills the buffer in four equal quarters chosen by write position: two of words, one of
// fixed-shape records, one of random bytes. With 8 MiB each quarter is 2 MiB, so an offset of 5
// MiB gives kind 5 / 2 = 2, records.
Bytes synthetic_mix(size_t size) {
  std::mt19937 rng(42);
  static const char* const kWords[] = {"the ", "window ", "return ", "int ", "value", ";\n", "    ",
                                       ".TP\n", ".B ", "compress", "(void)", "{\n", "}\n", "0x"};
  Bytes out;
  while (out.size() < size) {
    const size_t kind = out.size() / (size / 4);
    if (kind <= 1) {  // text and source
      const std::string word = kWords[rng() % std::size(kWords)];
      out.insert(out.end(), word.begin(), word.end());
    } else if (kind == 2) {  // binary-like records: small integers, repeated opcodes
      const uint32_t value = rng() % 64;
      // Eleven bytes per record, of which the constant ones and the zero runs repeat from record
      // to record, while the random bytes and the small value keep them from being identical.
      const uint8_t record[] = {0x48, 0x8B, static_cast<uint8_t>(value), 0, 0, 0, 0xE8,
                                static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng() % 4), 0, 0};
      out.insert(out.end(), std::begin(record), std::end(record));
    } else {  // already compressed media
      out.push_back(static_cast<uint8_t>(rng()));
    }
  }
  // Cuts any overshoot of the last insert, so the result is exactly size bytes.
  out.resize(size);
  return out;
}

const Bytes& corpus() {
  // Built once on first call and shared by every benchmark, so the file is read or the mix
  // generated outside any timing loop.
  static const Bytes bytes = [] {
    if (const char* path = std::getenv("KESTREL_CORPUS")) {
      std::ifstream in(path, std::ios::binary);
      // A set but unreadable path throws instead of falling back to the synthetic mix.
      if (!in) throw std::runtime_error(std::string("cannot read KESTREL_CORPUS ") + path);
      return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return synthetic_mix(8u << 20);
  }();
  return bytes;
}

// Writes into a buffer of known size, like inflate into its preallocated output.
class FixedSink : public kestrel::ByteSink {
 public:
  // Hands the decoder the whole of out as its window; the caller sizes out to the decoded length
  // beforehand.
  explicit FixedSink(Bytes& out) : out_(out) {
    pos_ = out.data();
    end_ = out.data() + out.size();
  }
  // Nothing to do: every byte is already in out.
  void flush() override {}
  size_t written() const { return static_cast<size_t>(pos_ - out_.data()); }

 protected:
  // Any call here means the window over out is used up, so decoding more than out holds ends in an
  // exception rather than a write past the buffer.
  void drain() override { throw std::runtime_error("LZH decoded more than the corpus"); }

 private:
  Bytes& out_;
};

Bytes lzh_compress(const Bytes& input, unsigned threads = 1) {
  // The source serves the input in 32 KiB pieces, as the component does.
  kestrel::test::MemoryByteSource source(input, 32768);  // 32 KiB pieces, as the component serves them
  kestrel::test::MemoryByteSink sink;
  // Half the input is only a capacity guess to save regrowing; the result's size comes from what
  // Encode writes.
  sink.bytes.reserve(input.size() / 2);
  kestrel::TLZH().Encode(source, sink, threads);
  // Flushed before the bytes are returned so the copy includes everything Encode handed the sink.
  sink.flush();
  return sink.bytes;
}

Bytes zlib_compress(const Bytes& input) {
  // compressBound is zlib's worst case, so compress2 cannot run out of room; it then writes the
  // real length back into size.
  uLongf size = compressBound(input.size());
  Bytes out(size);
  if (compress2(out.data(), &size, input.data(), input.size(), 6) != Z_OK) throw std::runtime_error("deflate");
  out.resize(size);
  return out;
}

const Bytes& lzh_body() {
  // Compressed once on one thread; the counters, the decode benchmark and the thread check all
  // compare against this.
  static const Bytes body = lzh_compress(corpus());
  return body;
}

const Bytes& zlib_body() {
  static const Bytes body = zlib_compress(corpus());
  return body;
}

void report_sizes() {
  // The static lambda prints the line once per process however many times this is called.
  static const bool once = [] {
    std::printf("corpus %zu bytes (%s): lzh %zu bytes, zlib-6 %zu bytes\n", corpus().size(),
                std::getenv("KESTREL_CORPUS") ? std::getenv("KESTREL_CORPUS") : "synthetic mix",
                lzh_body().size(), zlib_body().size());
    return true;
  }();
  (void)once;
}

void BM_LzhCompress(benchmark::State& state) {
  const Bytes& input = corpus();
  for (auto _ : state) benchmark::DoNotOptimize(lzh_compress(input).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  // Taken from the cached body, so the counter costs no extra encode.
  state.counters["compressed"] = static_cast<double>(lzh_body().size());
}

// The same encode on 1 or 2 threads, timed by the clock on the wall.
void BM_LzhEncodeThreads(benchmark::State& state) {
  const Bytes& input = corpus();
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lzh_compress(input, threads).size());
  // One encode after timing, compared byte for byte with the one-thread body: two threads must
  // give exactly the same output.
  if (lzh_compress(input, threads) != lzh_body()) state.SkipWithError("the encoders' bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_Zlib6Compress(benchmark::State& state) {
  const Bytes& input = corpus();
  for (auto _ : state) benchmark::DoNotOptimize(zlib_compress(input).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["compressed"] = static_cast<double>(zlib_body().size());
}

void BM_LzhDecompress(benchmark::State& state) {
  report_sizes();
  const Bytes& input = corpus();
  const Bytes& body = lzh_body();
  // Allocated once outside the loop, sized to the original, so only decoding is timed.
  Bytes out(input.size());
  for (auto _ : state) {
    kestrel::test::MemoryByteSource source(body, 32768);
    FixedSink sink(out);
    // The decoder is told the original length and writes straight into out through FixedSink.
    kestrel::TLZH().Decode(static_cast<uint32_t>(input.size()), source, sink);
    benchmark::DoNotOptimize(out.data());
  }
  // Checked once after all iterations, on the last decode's output.
  if (out != input) state.SkipWithError("LZH round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_ZlibInflate(benchmark::State& state) {
  const Bytes& input = corpus();
  const Bytes& body = zlib_body();
  Bytes out(input.size());
  for (auto _ : state) {
    // Reset each time because uncompress replaces it with the decoded length.
    uLongf size = out.size();
    if (uncompress(out.data(), &size, body.data(), body.size()) != Z_OK) state.SkipWithError("inflate");
    benchmark::DoNotOptimize(out.data());
  }
  if (out != input) state.SkipWithError("zlib round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

BENCHMARK(BM_LzhCompress)->Unit(benchmark::kMillisecond);
// Real time is used because the two-thread run's work is spread over threads; the reported names
// end in /1/real_time and /2/real_time.
BENCHMARK(BM_LzhEncodeThreads)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib6Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzhDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

KESTREL_BENCH_RATIO("lzh_compress_vs_zlib6", "BM_LzhCompress", "BM_Zlib6Compress");
KESTREL_BENCH_RATIO("lzh_decompress_vs_inflate", "BM_LzhDecompress", "BM_ZlibInflate");
// Value is one-thread time over two-thread time, so 1.6 means two threads finish the same bytes
// 1.6 times as fast.
KESTREL_BENCH_WALL_RATIO("lzh_encode_pipeline_speedup", "BM_LzhEncodeThreads/2/real_time",
                         "BM_LzhEncodeThreads/1/real_time");

}  // namespace
