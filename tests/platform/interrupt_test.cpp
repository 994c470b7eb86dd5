// The first Ctrl-C only asks the work to stop; the next one ends the program as usual.
#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kestrel {
namespace {

TEST(Interrupt, TheFirstSetsTheFlagAndTheNextEndsAsUsual) {
  std::atomic<bool> stop{false};
  stop_on_first_interrupt(stop);
  std::raise(SIGINT);
  EXPECT_TRUE(stop.load());
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace kestrel
