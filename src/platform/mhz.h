// TMhz: the processor clock in megahertz, measured on the running machine.
//
// The measurement counts time-stamp counter cycles over 400 ms of the millisecond tick count
// (a busy wait). It starts when the component is made, on a thread of its own so that the
// program's start is not held up, and Mhz() waits for it if it is still running; the figure
// is therefore the one of the moment the component was made, however late it is read.
#pragma once
#include <cstdint>
#include <future>

namespace kestrel {

class TMhz {
 public:
  TMhz();
  ~TMhz();
  TMhz(const TMhz&) = delete;
  TMhz& operator=(const TMhz&) = delete;

  int32_t Mhz() const;

  // The measurement itself, on the calling thread: about 0.4 s busy. Without a time-stamp
  // counter the clock the kernel reports for processor 0, or 0 when there is none.
  static int32_t measure();

  // cycles over 400 ms turned into millions per second: cycles * 0.0000025, rounded to the
  // nearest whole number, halves to even.
  static int32_t mhz_from_cycles(uint64_t cycles_in_400_ms);

 private:
  std::shared_future<int32_t> result_;
};

}  // namespace kestrel
