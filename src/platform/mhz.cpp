// Processor clock measurement: time-stamp counter cycles over 400 ms of the tick count.
#include "platform/mhz.h"

#include <cfenv>
#include <chrono>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define KESTREL_HAVE_TSC 1
#ifdef _MSC_VER
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
#else
#include <fstream>
#include <string>
#endif

namespace kestrel {

namespace {

// The system's millisecond tick count (GetTickCount on Windows): steady, not wall time.
uint64_t tick_count_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TMhz::TMhz() : result_(std::async(std::launch::async, &TMhz::measure).share()) {}

TMhz::~TMhz() {
  // The measuring thread must not outlive the component.
  if (result_.valid()) result_.wait();
}

int32_t TMhz::Mhz() const { return result_.get(); }

int32_t TMhz::mhz_from_cycles(uint64_t cycles_in_400_ms) {
  // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double mhz = std::nearbyint(static_cast<double>(cycles_in_400_ms) * 0.0000025);
  std::fesetround(previous);
  return mhz > 2147483647.0 ? INT32_MAX : static_cast<int32_t>(mhz);
}

int32_t TMhz::measure() {
#ifdef KESTREL_HAVE_TSC
  // Start on a tick boundary; the interval ends 400 ms after the tick that was current before.
  const uint64_t t0 = tick_count_ms();
  uint64_t t = t0;
  while (t == t0) t = tick_count_ms();
  const uint64_t c0 = __rdtsc();
  while (tick_count_ms() < t0 + 400) {
  }
  const uint64_t c1 = __rdtsc();
  return mhz_from_cycles(c1 - c0);
#else
  // No time-stamp counter on this processor: the kernel's figure for processor 0 (kHz).
  std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  uint64_t khz = 0;
  if (in >> khz) return mhz_from_cycles(khz * 400);
  return 0;
#endif
}

}  // namespace kestrel
