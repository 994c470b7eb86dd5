// LZRW1/KH (TLZR) against LZ4 on a mixed corpus, both in 32 KiB blocks as the compressor
// component feeds them. The corpus is the file named by KESTREL_CORPUS (scripts/bench makes
// one of 64 MiB: text, source, binaries, compressed media) or else a synthetic 8 MiB mix.
#include "bench_ratio.h"
#include "compress/lzr.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Every block fed to either codec holds at most this many bytes; only the last one is shorter.
constexpr std::size_t kBlock = kestrel::TLZR::kMaxBlockInput;

std::vector<uint8_t> synthetic_corpus() {
  // Four quarters of 2 << 20 = 2 MiB each, so the mix is 8 MiB.
  constexpr std::size_t kQuarter = 2 << 20;
  std::mt19937 random(2026);
  std::vector<uint8_t> data;
  const char* words[] = {"the ", "kestrel ", "hovers ", "over ", "a ", "field ", "of ", "grass ", ".\n", ", "};
  while (data.size() < kQuarter) {
    const std::string word = words[random() % 10];
    data.insert(data.end(), word.begin(), word.end());
  }
  const char* code[] = {"  for (int i = 0; i < n; ++i) {\n", "    sum += values[i] * ", "weight;\n", "  }\n",
                        "  return std::make_unique<Node>(", "left, right);\n", "#include <vector>\n"};
  while (data.size() < 2 * kQuarter) {
    std::string line = code[random() % 7];
    // A number up to 999 after each code line keeps the lines from repeating exactly.
    line += std::to_string(random() % 1000);
    line += '\n';
    data.insert(data.end(), line.begin(), line.end());
  }
  while (data.size() < 3 * kQuarter) {  // executable-like: small integers, zeros, repeated opcodes
    // One value in four is a full 32-bit word; the rest are below 256, so their three upper bytes
    // are zero.
    const uint32_t value = random() % 4 == 0 ? static_cast<uint32_t>(random()) : random() % 256;
    // Written low byte first.
    for (int k = 0; k < 4; ++k) data.push_back(static_cast<uint8_t>(value >> (8 * k)));
    // About one group in sixteen is followed by a run of 0 to 63 zero bytes.
    if (random() % 16 == 0) data.insert(data.end(), random() % 64, 0);
  }
  while (data.size() < 4 * kQuarter) data.push_back(static_cast<uint8_t>(random()));  // compressed media
  // Each quarter may end a little past its bound; this fixes the total at exactly 8 MiB.
  data.resize(4 * kQuarter);
  return data;
}

// The raw bytes plus every block already compressed by each codec, which the decompress benchmarks
// read without compressing again.
struct Corpus {
  std::vector<uint8_t> data;
  std::vector<std::vector<uint8_t>> lzrw_blocks;
  std::vector<std::vector<uint8_t>> lz4_blocks;
};

const Corpus& corpus() {
  static const Corpus loaded = [] {
    Corpus c;
    const char* path = std::getenv("KESTREL_CORPUS");
    // An unset or empty variable skips the file; an unreadable file leaves data empty, and the
    // next line falls back to the synthetic mix.
    if (path != nullptr && *path != '\0') {
      std::ifstream in(path, std::ios::binary);
      c.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (c.data.empty()) c.data = synthetic_corpus();
    kestrel::TLZR codec;
    std::size_t lzrw_size = 0, lz4_size = 0;
    for (std::size_t at = 0; at < c.data.size(); at += kBlock) {
      const std::size_t n = std::min(kBlock, c.data.size() - at);
      // kCompressSlack is extra room beyond the input's size; CompressBlock returns the written
      // length and the resize trims to it.
      std::vector<uint8_t> block(n + kestrel::TLZR::kCompressSlack);
      block.resize(codec.CompressBlock({c.data.data() + at, n}, block));
      // Two bytes per block for the stored length, counted for LZRW only; 256 blocks add 512
      // bytes.
      lzrw_size += block.size() + 2;  // the component stores a 2-byte length per block
      c.lzrw_blocks.push_back(std::move(block));
      std::vector<uint8_t> packed(LZ4_compressBound(static_cast<int>(n)));
      // LZ4_compress_default returns 0 on failure, which would leave the block empty.
      packed.resize(LZ4_compress_default(reinterpret_cast<const char*>(c.data.data() + at),
                                         reinterpret_cast<char*>(packed.data()), static_cast<int>(n),
                                         static_cast<int>(packed.size())));
      lz4_size += packed.size();
      c.lz4_blocks.push_back(std::move(packed));
    }
    // Each size is printed also as a percentage of the corpus: 4 MiB of 8 MiB prints 50.0%.
    std::printf("corpus %s: %zu bytes\nsize lzrw1kh %zu (%.1f%%)\nsize lz4 %zu (%.1f%%)\n",
                path != nullptr && *path != '\0' ? path : "(synthetic)", c.data.size(), lzrw_size,
                100.0 * static_cast<double>(lzrw_size) / static_cast<double>(c.data.size()), lz4_size,
                100.0 * static_cast<double>(lz4_size) / static_cast<double>(c.data.size()));
    return c;
  }();
  return loaded;
}

void BM_LzrwCompress(benchmark::State& state) {
  const Corpus& c = corpus();
  kestrel::TLZR codec;
  // One output buffer is reused for every block; only the summed sizes are kept, so the
  // compression cannot be optimised away.
  std::vector<uint8_t> out(kBlock + 16);
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < c.data.size(); at += kBlock) {
      const std::size_t n = std::min(kBlock, c.data.size() - at);
      total += codec.CompressBlock({c.data.data() + at, n}, out);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.data.size()));
}

void BM_Lz4Compress(benchmark::State& state) {
  const Corpus& c = corpus();
  // LZ4's worst-case bound for a full block, enough for any block.
  std::vector<char> out(LZ4_compressBound(static_cast<int>(kBlock)));
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < c.data.size(); at += kBlock) {
      const int n = static_cast<int>(std::min(kBlock, c.data.size() - at));
      total += static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(c.data.data() + at),
                                                             out.data(), n, static_cast<int>(out.size())));
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.data.size()));
}

void BM_LzrwDecompress(benchmark::State& state) {
  const Corpus& c = corpus();
  std::vector<uint8_t> out(kBlock);
  for (auto _ : state) {
    std::size_t total = 0;
    // A failed block counts 0, so total falls short of the corpus size and the run is marked as
    // failed.
    for (const auto& block : c.lzrw_blocks) total += kestrel::TLZR::DecompressBlock(block, out).value_or(0);
    benchmark::DoNotOptimize(total);
    if (total != c.data.size()) state.SkipWithError("LZRW1/KH round trip lost bytes");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.data.size()));
}

void BM_Lz4Decompress(benchmark::State& state) {
  const Corpus& c = corpus();
  std::vector<char> out(kBlock);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& block : c.lz4_blocks)
      total += static_cast<std::size_t>(LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), out.data(),
                                                            static_cast<int>(block.size()), static_cast<int>(kBlock)));
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.data.size()));
}

BENCHMARK(BM_LzrwCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzrwDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Decompress)->Unit(benchmark::kMillisecond);

// Reference time over ours: above 1 means LZRW1/KH is faster than LZ4.
KESTREL_BENCH_RATIO("lzrw_compress_vs_lz4", "BM_LzrwCompress", "BM_Lz4Compress");
KESTREL_BENCH_RATIO("lzrw_decompress_vs_lz4", "BM_LzrwDecompress", "BM_Lz4Decompress");

}  // namespace
