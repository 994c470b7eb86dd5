// The machine's figures: sane values of the running machine, and the clock measurement.
#include "platform/mhz.h"
#include "platform/sys_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

TEST(SysInfo, SnapshotDoesNotChange) {
  const TSysInfoComp info;
  const int64_t available = info.msAvailPhys();
  std::vector<char> block(8 << 20, 1);  // the machine changes; the snapshot does not
  EXPECT_EQ(info.msAvailPhys(), available);
  EXPECT_EQ(block[100], 1);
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

TEST(Mhz, MeasuresOnceAtCreation) {
  const auto start = std::chrono::steady_clock::now();
  const TMhz mhz;
  // Creating it does not wait for the measurement.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  const int32_t first = mhz.Mhz();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(380));
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
  EXPECT_GT(first, 200);
  EXPECT_LT(first, 10'000);
#endif
  EXPECT_EQ(mhz.Mhz(), first);
}

}  // namespace
