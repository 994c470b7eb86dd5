// The interrupt through sigaction(2), reset to the default once it has run.
#include "platform/interrupt.h"

#include <csignal>

namespace kestrel {
namespace {

std::atomic<std::atomic<bool>*> stop_flag{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_interrupt(int) {
  if (std::atomic<bool>* stop = stop_flag.load()) stop->store(true);
}

}  // namespace

void stop_on_first_interrupt(std::atomic<bool>& stop) noexcept {
  stop_flag.store(&stop);
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace kestrel
