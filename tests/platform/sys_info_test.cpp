// The machine's figures: sane values of the running machine, and the clock measurement.
#include "platform/mhz.h"
#include "platform/sys_info.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#ifdef _MSC_VER
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
#endif

using kestrel::TMhz;
using kestrel::TSysInfoComp;

namespace {

TEST(SysInfo, FiguresOfTheRunningMachine) {
  const TSysInfoComp info;
  EXPECT_GT(info.msTotalPhys(), int64_t{64} << 20);
  EXPECT_GT(info.msAvailPhys(), 0);
  EXPECT_LE(info.msAvailPhys(), info.msTotalPhys());
  EXPECT_GE(info.msMemoryLoad(), 0);
  EXPECT_LE(info.msMemoryLoad(), 100);
  EXPECT_GE(info.msTotalPageFile(), info.msTotalPhys());
  EXPECT_LE(info.msAvailPageFile(), info.msTotalPageFile());
  EXPECT_GT(info.msTotalVirtual(), int64_t{1} << 31);
  EXPECT_GT(info.msAvailVirtual(), 0);
  EXPECT_LT(info.msAvailVirtual(), info.msTotalVirtual());

  EXPECT_GE(info.siPageSize(), 4096);
  EXPECT_EQ(info.siPageSize() & (info.siPageSize() - 1), 0);
  EXPECT_GE(info.siAllocationGranularity(), info.siPageSize());
  EXPECT_GE(info.siNumberOfProcessors(), 1);
  EXPECT_NE(info.siActiveProcessorMask(), 0);
  EXPECT_LT(info.siMinimumApplicationAddress(), info.siMaximumApplicationAddress());
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_EQ(info.siProcessorArchitecture(), 9);
  EXPECT_EQ(info.siProcessorType(), 8664);
  EXPECT_GE(info.siProcessorLevel(), 3);
#endif
  EXPECT_GE(info.osMajorVersion(), 3);
  EXPECT_GE(info.osMinorVersion(), 0);
  EXPECT_FALSE(info.osCSDVersion().empty());
}

// The figures are a snapshot: they do not move while the machine does. Those that cannot
// change while the program runs agree between two snapshots.
TEST(SysInfo, SnapshotKeepsItsFiguresAndFixedFiguresAgree) {
  const TSysInfoComp info;
  const int64_t available = info.msAvailPhys();
  const int64_t available_virtual = info.msAvailVirtual();
  std::vector<char> block(64 << 20, 1);  // the machine and this process's address space change
  EXPECT_EQ(info.msAvailPhys(), available);
  EXPECT_EQ(info.msAvailVirtual(), available_virtual);
  EXPECT_EQ(block[100], 1);

  const TSysInfoComp again;
  EXPECT_EQ(again.msTotalPhys(), info.msTotalPhys());
  EXPECT_EQ(again.msTotalVirtual(), info.msTotalVirtual());
  EXPECT_EQ(again.siPageSize(), info.siPageSize());
  EXPECT_EQ(again.siAllocationGranularity(), info.siAllocationGranularity());
  EXPECT_EQ(again.siProcessorArchitecture(), info.siProcessorArchitecture());
  EXPECT_EQ(again.siProcessorType(), info.siProcessorType());
  EXPECT_EQ(again.siProcessorLevel(), info.siProcessorLevel());
  EXPECT_EQ(again.siProcessorRevision(), info.siProcessorRevision());
  EXPECT_EQ(again.siMinimumApplicationAddress(), info.siMinimumApplicationAddress());
  EXPECT_EQ(again.siMaximumApplicationAddress(), info.siMaximumApplicationAddress());
  EXPECT_EQ(again.osMajorVersion(), info.osMajorVersion());
  EXPECT_EQ(again.osMinorVersion(), info.osMinorVersion());
  EXPECT_EQ(again.osBuildNumber(), info.osBuildNumber());
  EXPECT_EQ(again.osCSDVersion(), info.osCSDVersion());

  // The processors this process may run on are among those the machine has.
  const int usable = std::popcount(static_cast<uint64_t>(info.siActiveProcessorMask()));
  EXPECT_GE(usable, 1);
  EXPECT_LE(usable, info.siNumberOfProcessors());
}

TEST(Mhz, CyclesToMegahertzRoundHalfToEven) {
  struct Case {
    uint64_t cycles;
    int32_t mhz;
  };
  const Case cases[] = {
      {0, 0},
      {400'000, 1},
      {1'199'999'600, 3000},    // 2999.999
      {1'000'200'000, 2500},    // 2500.5 -> even
      {1'000'600'000, 2502},    // 2501.5 -> even
      {1'000'600'400, 2502},    // 2501.501
  };
  for (const Case& c : cases) EXPECT_EQ(TMhz::mhz_from_cycles(c.cycles), c.mhz) << c.cycles;
}

// The figure is measured once: every read gives the same one. On a processor with a
// time-stamp counter it is that counter's rate, which the test measures on its own over a
// longer interval of the steady clock; a 400 ms interval taken wrongly (too short, too long,
// or the count scaled wrongly) misses it by far more than the tolerance. The comparison is
// of rates, not of how long anything took, so a busy machine does not decide it.
TEST(Mhz, MeasuresOnceTheCounterRate) {
  const TMhz mhz;
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
  const auto start_time = std::chrono::steady_clock::now();
  const uint64_t start_cycles = __rdtsc();
#endif
  const int32_t first = mhz.Mhz();
  EXPECT_EQ(mhz.Mhz(), first);
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const uint64_t cycles = __rdtsc() - start_cycles;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
  const double rate = static_cast<double>(cycles) / seconds / 1e6;
  EXPECT_GT(first, 200);
  EXPECT_LT(first, 10'000);
  EXPECT_NEAR(first, rate, rate * 0.1) << "measured " << first << " MHz, the counter runs at " << rate << " MHz";
  EXPECT_EQ(mhz.Mhz(), first);
#endif
}

}  // namespace
