// Ctrl-C for a command-line program that stops its work cleanly.
#pragma once
#include <atomic>

namespace kestrel {

// From now on the first interrupt (Ctrl-C) sets `stop` instead of ending the process; a
// second one ends it as usual. For programs, not library code: it replaces the process's
// handler of that signal.
void stop_on_first_interrupt(std::atomic<bool>& stop) noexcept;

}  // namespace kestrel
