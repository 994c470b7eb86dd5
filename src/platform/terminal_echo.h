// A terminal's echo, switched off while a secret is typed. POSIX terminals (termios).
//
// The settings are saved when the object is made and put back by show(), by the destructor,
// and by restore_from_signal(), which a signal handler may call: a process ended by a signal
// runs no destructor, and would leave the user's shell without echo.
#pragma once
#include <termios.h>

namespace kestrel {

class TerminalEcho {
 public:
  // Saves the settings of fd; changes nothing. Does nothing further when fd is no terminal.
  explicit TerminalEcho(int fd) noexcept;
  ~TerminalEcho() { show(); }
  TerminalEcho(const TerminalEcho&) = delete;
  TerminalEcho& operator=(const TerminalEcho&) = delete;

  // Echo off (line editing stays on); true when the terminal took the change.
  bool hide() noexcept;

  // The saved settings back, once echo was hidden. Input typed but not read is discarded.
  void show() noexcept;

  // The saved settings back: one tcsetattr call, async-signal-safe. Input typed but not read
  // is discarded, so that a half-typed secret does not reach the shell as a command.
  void restore_from_signal() const noexcept;

  int fd() const noexcept { return fd_; }

 private:
  int fd_;
  termios saved_{};
  bool saved_ok_ = false;
  bool hidden_ = false;
};

}  // namespace kestrel
