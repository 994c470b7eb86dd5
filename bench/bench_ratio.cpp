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
  Clock clock;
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
// the CPU and wall time per iteration of every run, by name. CPU time keeps the ratios steady
// when the machine is busy with other work, and serves every single-threaded comparison; one
// that spreads work over threads has only wall time to show for it. With repetitions
// (scripts/bench asks for them, interleaved at random) the fastest repetition of each counts:
// the least disturbed measure of both sides alike.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        // The adjusted times are in the benchmark's display unit; seconds make any two comparable.
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        keep_fastest(cpu_seconds, run.benchmark_name(), run.GetAdjustedCPUTime() / unit);
        keep_fastest(wall_seconds, run.benchmark_name(), run.GetAdjustedRealTime() / unit);
      }
  }
  std::map<std::string, double> cpu_seconds;   // per iteration
  std::map<std::string, double> wall_seconds;

 private:
  static void keep_fastest(std::map<std::string, double>& times, const std::string& name, double seconds) {
    const auto [it, first] = times.try_emplace(name, seconds);
    if (!first) it->second = std::min(it->second, seconds);
  }
};

}  // namespace

bool compare(const std::string& what, const std::string& ours, const std::string& reference, Clock clock) {
  comparisons().push_back({what, ours, reference, clock});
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
    const auto& times = c.clock == kestrel::bench::Clock::Wall ? reporter.wall_seconds : reporter.cpu_seconds;
    const auto ours = times.find(c.ours);
    const auto reference = times.find(c.reference);
    if (ours == times.end() || reference == times.end()) continue;
    std::printf("ratio %s %.3f\n", c.what.c_str(), reference->second / ours->second);
  }
  for (const auto& s : kestrel::bench::shares()) {
    const auto part = reporter.cpu_seconds.find(s.part);
    const auto whole = reporter.cpu_seconds.find(s.whole);
    if (part == reporter.cpu_seconds.end() || whole == reporter.cpu_seconds.end()) continue;
    std::printf("share %s %.3f (%.1f us of %.1f us)\n", s.what.c_str(), part->second / whole->second,
                part->second * 1e6, whole->second * 1e6);
  }
  return 0;
}
