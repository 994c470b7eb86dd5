/*
 * Saves a terminal's termios settings at construction and clears echo while keeping canonical
 * input. It writes the saved settings back with TCSAFLUSH, which discards any pending input.
 */
#include "platform/terminal_echo.h"

namespace kestrel {

TerminalEcho::TerminalEcho(int fd) noexcept : fd_(fd) { saved_ok_ = ::tcgetattr(fd_, &saved_) == 0; }

bool TerminalEcho::hide() noexcept {
  if (!saved_ok_) return false;
  termios quiet = saved_;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  quiet.c_lflag |= ICANON;
  hidden_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  return hidden_;
}

void TerminalEcho::show() noexcept {
  if (!hidden_) return;
  ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  hidden_ = false;
}

void TerminalEcho::restore_from_signal() const noexcept {
  if (saved_ok_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
}

}  // namespace kestrel
