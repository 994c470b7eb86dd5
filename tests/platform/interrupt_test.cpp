// The first Ctrl-C only asks the work to stop; the next one ends the program as usual.
#include "platform/interrupt.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <chrono>
#include <thread>
#include <windows.h>
#else
#include <csignal>
#endif

namespace kestrel {
namespace {

TEST(Interrupt, TheFirstSetsTheFlagAndTheNextEndsAsUsual) {
  std::atomic<bool> stop{false};
#ifdef _WIN32
  // Ctrl-C comes through the console, to a handler on a thread of the system's. (The second
  // one would end this test program, so only the first is sent.)
  if (GetConsoleWindow() == nullptr && !AllocConsole()) GTEST_SKIP() << "no console to send Ctrl-C through";
  stop_on_first_interrupt(stop);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!stop.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(stop.load());
#else
  stop_on_first_interrupt(stop);
  std::raise(SIGINT);
  EXPECT_TRUE(stop.load());
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
#endif
}

}  // namespace
}  // namespace kestrel
