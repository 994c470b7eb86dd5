// The terminal through termios(3), sigaction(2) and /dev/tty.
#include "platform/terminal.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kestrel {
namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

// The signals that would end the process while echo is off; each one gets restore_echo_and_end.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

// Read both by the destructor and, through to_restore, by the signal handler. replaced[i] marks
// which of kEndingSignals got a new handler, so that only those are put back.
struct HiddenTyping::Saved {
  int fd = -1;
  termios settings{};
  bool settings_saved = false;
  bool hidden = false;
  std::array<struct sigaction, kEndingSignals.size()> handlers{};
  std::array<bool, kEndingSignals.size()> replaced{};
};

namespace {

// Set just before echo goes off and cleared in the destructor; a lock-free atomic pointer may be
// loaded inside a signal handler.
std::atomic<const HiddenTyping::Saved*> to_restore{nullptr};
static_assert(std::atomic<const HiddenTyping::Saved*>::is_always_lock_free);

// Async-signal-safe: one tcsetattr, one write, then the default action by the same signal
// once the handler returns.
extern "C" void restore_echo_and_end(int signal_number) {
  // When no settings are stored, the handler still resets the disposition and re-raises, so the
  // default action ends the process.
  if (const HiddenTyping::Saved* saved = to_restore.load()) {
    ::tcsetattr(saved->fd, TCSAFLUSH, &saved->settings);
    [[maybe_unused]] const ssize_t written = ::write(saved->fd, "\n", 1);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

ControllingTerminal::ControllingTerminal() noexcept {
  // O_NOCTTY stops /dev/tty from becoming a new controlling terminal. On failure, handle_ stays -1
  // and input_ stays empty.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  handle_ = fd;
  input_.emplace(fd);
}

ControllingTerminal::~ControllingTerminal() {
  input_.reset();
  if (handle_ >= 0) ::close(descriptor(handle_));
}

void ControllingTerminal::write(std::string_view text) noexcept {
  if (handle_ < 0) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(descriptor(handle_), text.data() + done, text.size() - done);
    // EINTR retries the write; a result of 0 or any other error drops the rest of the text
    // silently.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

HiddenTyping::HiddenTyping(ControllingTerminal& terminal) : saved_(std::make_unique<Saved>()) {
  Saved& saved = *saved_;
  saved.fd = descriptor(terminal.handle_);
  saved.settings_saved = saved.fd >= 0 && ::tcgetattr(saved.fd, &saved.settings) == 0;
  if (!saved.settings_saved) return;
  // The handlers are in place before echo goes off.
  struct sigaction action {};
  action.sa_handler = restore_echo_and_end;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // The short-circuit order first reads the old action into handlers[i], so the destructor can
    // restore it. Only after that is the new handler installed.
    saved.replaced[i] = ::sigaction(kEndingSignals[i], nullptr, &saved.handlers[i]) == 0 &&
                        saved.handlers[i].sa_handler != SIG_IGN &&
                        ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
  to_restore.store(&saved);
  termios quiet = saved.settings;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  quiet.c_lflag |= ICANON;
  saved.hidden = ::tcsetattr(saved.fd, TCSAFLUSH, &quiet) == 0;
}

HiddenTyping::~HiddenTyping() {
  Saved& saved = *saved_;
  if (!saved.settings_saved) return;
  if (saved.hidden) ::tcsetattr(saved.fd, TCSAFLUSH, &saved.settings);
  // Echo comes back before the pointer clears and the handlers return, so a signal arriving in
  // between still finds settings to write back.
  to_restore.store(nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (saved.replaced[i]) ::sigaction(kEndingSignals[i], &saved.handlers[i], nullptr);
}

bool standard_error_is_terminal() noexcept { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace kestrel
