// Ends the test program when a case runs far longer than it can, so that a hang (two threads
// waiting for each other) fails the run at once instead of stalling it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace kestrel::test {

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(120)) : thread_([this, limit] { watch(limit); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (!done_changed_.wait_for(lock, limit, [&] { return done_; })) {
      std::fprintf(stderr, "watchdog: the case has not ended after %lld s (a hang)\n",
                   static_cast<long long>(limit.count()));
      std::abort();
    }
  }

  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace kestrel::test
