// Comparisons that a benchmark program prints after its runs, one line each:
//   ratio <what> <value>
// where value = reference time / our time per iteration, so above 1 means ours is faster. The
// time is CPU time, or wall time for a comparison of work spread over several threads.
#pragma once
#include <string>

namespace kestrel::bench {

enum class Clock { Cpu, Wall };

// Registers a comparison between two benchmark names (as Google Benchmark reports them,
// e.g. "BM_OursOfb/16384"). Call from a static initialiser in the benchmark file.
bool compare(const std::string& what, const std::string& ours, const std::string& reference, Clock clock = Clock::Cpu);

}  // namespace kestrel::bench

#define KESTREL_BENCH_CONCAT2(a, b) a##b
#define KESTREL_BENCH_CONCAT(a, b) KESTREL_BENCH_CONCAT2(a, b)
#define KESTREL_BENCH_RATIO(what, ours, reference) \
  static const bool KESTREL_BENCH_CONCAT(kestrel_ratio_, __LINE__) = ::kestrel::bench::compare(what, ours, reference)
// For benchmarks that use more than the calling thread (registered with ->UseRealTime()).
#define KESTREL_BENCH_WALL_RATIO(what, ours, reference)                 \
  static const bool KESTREL_BENCH_CONCAT(kestrel_ratio_, __LINE__) = \
      ::kestrel::bench::compare(what, ours, reference, ::kestrel::bench::Clock::Wall)
