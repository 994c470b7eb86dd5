// Comparisons that a benchmark program prints after its runs, one line each:
//   ratio <what> <value>
// where value = reference CPU time / our CPU time per iteration, so above 1 means ours is faster.
#pragma once
#include <string>

namespace kestrel::bench {

// Registers a comparison between two benchmark names (as Google Benchmark reports them,
// e.g. "BM_OursOfb/16384"). Call from a static initialiser in the benchmark file.
bool compare(const std::string& what, const std::string& ours, const std::string& reference);

}  // namespace kestrel::bench

#define KESTREL_BENCH_CONCAT2(a, b) a##b
#define KESTREL_BENCH_CONCAT(a, b) KESTREL_BENCH_CONCAT2(a, b)
#define KESTREL_BENCH_RATIO(what, ours, reference) \
  static const bool KESTREL_BENCH_CONCAT(kestrel_ratio_, __LINE__) = ::kestrel::bench::compare(what, ours, reference)
