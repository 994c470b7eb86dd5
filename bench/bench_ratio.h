// Comparisons that a benchmark program prints after its runs, one line each:
//   ratio <what> <value>
// where value = reference time / our time per iteration, so above 1 means ours is faster. The
// time is CPU time, or wall time for a comparison of work spread over several threads;
// and shares of one operation in another, both ours:
//   share <what> <fraction> (<part> us of <whole> us)
// where fraction = part CPU time / whole CPU time per iteration.
#pragma once
#include <string>

namespace kestrel::bench {

enum class Clock { Cpu, Wall };

// Registers a comparison between two benchmark names (as Google Benchmark reports them,
// e.g. "BM_OursOfb/16384"). Call from a static initialiser in the benchmark file.
bool compare(const std::string& what, const std::string& ours, const std::string& reference, Clock clock = Clock::Cpu);

// Registers a share: the cost of `part` as a fraction of `whole` (benchmark names as above).
bool share(const std::string& what, const std::string& part, const std::string& whole);

}  // namespace kestrel::bench

#define KESTREL_BENCH_CONCAT2(a, b) a##b
#define KESTREL_BENCH_CONCAT(a, b) KESTREL_BENCH_CONCAT2(a, b)
#define KESTREL_BENCH_RATIO(what, ours, reference) \
  static const bool KESTREL_BENCH_CONCAT(kestrel_ratio_, __LINE__) = ::kestrel::bench::compare(what, ours, reference)
#define KESTREL_BENCH_SHARE(what, part, whole) \
  static const bool KESTREL_BENCH_CONCAT(kestrel_share_, __LINE__) = ::kestrel::bench::share(what, part, whole)
// For benchmarks that use more than the calling thread (registered with ->UseRealTime()).
#define KESTREL_BENCH_WALL_RATIO(what, ours, reference)                 \
  static const bool KESTREL_BENCH_CONCAT(kestrel_ratio_, __LINE__) = \
      ::kestrel::bench::compare(what, ours, reference, ::kestrel::bench::Clock::Wall)
