// The interrupt through SetConsoleCtrlHandler: Ctrl-C and Ctrl-Break. The handler runs on a
// thread of its own, so it only sets the flag.
#include "platform/interrupt.h"

#include <windows.h>

namespace kestrel {
namespace {

std::atomic<std::atomic<bool>*> stop_flag{nullptr};
std::atomic<bool> interrupted_once{false};

BOOL WINAPI on_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second interrupt goes on to the system's handler, which ends the process.
  if (interrupted_once.exchange(true)) return FALSE;
  if (std::atomic<bool>* stop = stop_flag.load()) stop->store(true);
  return TRUE;
}

}  // namespace

void stop_on_first_interrupt(std::atomic<bool>& stop) noexcept {
  stop_flag.store(&stop);
  SetConsoleCtrlHandler(on_interrupt, TRUE);
}

}  // namespace kestrel
