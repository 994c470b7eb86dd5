// The terminal of a command-line program: its controlling terminal, for a prompt and a secret
// typed without echo, and whether standard error is a terminal, for a progress bar.
#pragma once
#include "platform/byte_stream.h"
#include "platform/raw_input.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kestrel {

class ControllingTerminal {
 public:
  // Opens the process's controlling terminal; is_open() is false when it has none (a job
  // started without one, a service).
  ControllingTerminal() noexcept;
  ~ControllingTerminal();
  ControllingTerminal(const ControllingTerminal&) = delete;
  ControllingTerminal& operator=(const ControllingTerminal&) = delete;

  bool is_open() const noexcept { return input_.has_value(); }

  // Writes text when open; a failure is ignored, as with any prompt.
  void write(std::string_view text) noexcept;

  // What is typed, one byte per read (only when open).
  ByteSource& input() noexcept { return *input_; }

 private:
  friend class HiddenTyping;
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows console HANDLE
  std::optional<RawInput> input_;
};

// While it lives, the terminal does not show what is typed; line editing stays on. The
// settings come back when it ends, and also when a signal ends the process first (interrupt,
// quit, terminate, hang-up): the handler puts them back and starts a new line, so the shell is
// not left without echo, and ends the process by that same signal, so that its exit status
// still says which. Input typed but not read is then discarded, so that a half-typed secret
// does not reach the shell as a command. Signals the process ignores stay ignored.
// For programs, not library code: the handlers of those signals are replaced while it lives.
class HiddenTyping {
 public:
  explicit HiddenTyping(ControllingTerminal& terminal);
  ~HiddenTyping();
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

  struct Saved;  // what to put back, as the platform keeps it

 private:
  std::unique_ptr<Saved> saved_;
};

bool standard_error_is_terminal() noexcept;

}  // namespace kestrel
