// main() for every benchmark program: runs the registered benchmarks with the console
// reporter, then prints a `ratio` line for each registered comparison and a `share` line for
// each registered share.
#include "bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <map>
#include <vector>

namespace kestrel::bench {
namespace {

struct Comparison {
  std::string what, ours, reference;
};

std::vector<Comparison>& comparisons() {
  static std::vector<Comparison> list;
  return list;
}

struct Share {
  std::string what, part, whole;
};

std::vector<Share>& shares() {
  static std::vector<Share> list;
  return list;
}

// Console output as usual (colour only on a terminal, so `grep ^ratio` works on a pipe), plus
// the CPU time per iteration of every run, by name. CPU time keeps the ratios steady when the
// machine is busy with other work; every compared benchmark is single-threaded. With
// repetitions (scripts/bench asks for them, interleaved at random) the fastest repetition of
// each counts: the least disturbed measure of both sides alike.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        // The adjusted time is in the benchmark's display unit; seconds make any two comparable.
        const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const auto [it, first] = seconds_per_iteration.try_emplace(run.benchmark_name(), seconds);
        if (!first) it->second = std::min(it->second, seconds);
      }
  }
  std::map<std::string, double> seconds_per_iteration;
};

}  // namespace

bool compare(const std::string& what, const std::string& ours, const std::string& reference) {
  comparisons().push_back({what, ours, reference});
  return true;
}

bool share(const std::string& what, const std::string& part, const std::string& whole) {
  shares().push_back({what, part, whole});
  return true;
}

}  // namespace kestrel::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kestrel::bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& c : kestrel::bench::comparisons()) {
    const auto ours = reporter.seconds_per_iteration.find(c.ours);
    const auto reference = reporter.seconds_per_iteration.find(c.reference);
    if (ours == reporter.seconds_per_iteration.end() || reference == reporter.seconds_per_iteration.end()) continue;
    std::printf("ratio %s %.3f\n", c.what.c_str(), reference->second / ours->second);
  }
  for (const auto& s : kestrel::bench::shares()) {
    const auto part = reporter.seconds_per_iteration.find(s.part);
    const auto whole = reporter.seconds_per_iteration.find(s.whole);
    if (part == reporter.seconds_per_iteration.end() || whole == reporter.seconds_per_iteration.end()) continue;
    std::printf("share %s %.3f (%.1f us of %.1f us)\n", s.what.c_str(), part->second / whole->second,
                part->second * 1e6, whole->second * 1e6);
  }
  return 0;
}
