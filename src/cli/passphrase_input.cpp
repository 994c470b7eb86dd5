#include "cli/passphrase_input.h"

#include "platform/exception.h"
#include "platform/secure_memory.h"
#include "platform/terminal_echo.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel::cli {
namespace {

constexpr std::size_t kMaxPassphrase = 64 * 1024;

// Reads one line from fd, a byte at a time so that nothing after the line is consumed. The
// line end (LF, or CR LF) is removed. The buffer has its final size before the first byte:
// a growing string would leave each shorter copy of the passphrase behind in freed memory.
std::string read_line(int fd, const std::string& read_error, const std::string& too_long) {
  std::string line;
  line.reserve(kMaxPassphrase + 1);  // and the CR of a CR LF
  const auto fail = [&line](const auto& error) {
    secure_wipe(line);
    throw error;
  };
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(EInOutError(read_error));
    if (n == 0) break;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    if (line.size() > kMaxPassphrase) fail(Exception(too_long));
    line.push_back(c);
  }
  if (line.size() > kMaxPassphrase) fail(Exception(too_long));
  return line;
}

void write_text(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// While the passphrase is typed without echo, a signal that ends the process (Ctrl-C, Ctrl-\,
// kill, the terminal closing) first puts the terminal's settings back. The process then ends
// by that same signal, so its exit status still says which one.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<const TerminalEcho*> echo_to_restore{nullptr};
static_assert(std::atomic<const TerminalEcho*>::is_always_lock_free);

extern "C" void restore_echo_and_end(int signal_number) {
  if (const TerminalEcho* echo = echo_to_restore.load()) {
    echo->restore_from_signal();
    // The shell's prompt then starts on a line of its own.
    [[maybe_unused]] const ssize_t written = ::write(echo->fd(), "\n", 1);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered when the handler returns
}

class TypingWithoutEcho {
 public:
  explicit TypingWithoutEcho(int tty) : echo_(tty) {
    // The handlers are in place before echo goes off. A signal the process ignores (a
    // background job's SIGINT) stays ignored.
    struct sigaction action {};
    action.sa_handler = restore_echo_and_end;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      installed_[i] = ::sigaction(kEndingSignals[i], nullptr, &previous_[i]) == 0 &&
                      previous_[i].sa_handler != SIG_IGN &&
                      ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
    echo_to_restore.store(&echo_);
    echo_.hide();
  }

  ~TypingWithoutEcho() {
    echo_.show();
    echo_to_restore.store(nullptr);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
      if (installed_[i]) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }

  TypingWithoutEcho(const TypingWithoutEcho&) = delete;
  TypingWithoutEcho& operator=(const TypingWithoutEcho&) = delete;

 private:
  TerminalEcho echo_;
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  std::array<bool, kEndingSignals.size()> installed_{};
};

std::string read_from_terminal(const std::string& prompt) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0)
    throw Exception("No terminal to read the passphrase from: use --passphrase-file FILE or --passphrase-fd N");
  std::string passphrase;
  try {
    write_text(tty, prompt);
    {
      TypingWithoutEcho typing(tty);
      passphrase = read_line(tty, "Cannot read the passphrase from the terminal",
                             "The passphrase from the terminal is longer than 64 KiB");
    }
    write_text(tty, "\n");
  } catch (...) {
    ::close(tty);
    throw;
  }
  ::close(tty);
  return passphrase;
}

}  // namespace

void PassphraseInput::add_options(CLI::App& command) {
  auto* file = command.add_option("--passphrase-file", file_, "Read the passphrase from the first line of FILE")
                   ->option_text("FILE");
  auto* fd = command.add_option("--passphrase-fd", fd_, "Read the passphrase from the first line of descriptor N")
                 ->option_text("N")
                 ->check(CLI::NonNegativeNumber);
  file->excludes(fd);
}

std::string PassphraseInput::read(const std::string& prompt) const {
  if (!file_.empty()) {
    // Read here rather than through a stream: a stream's buffer would keep a copy.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw EInOutError("Cannot open file " + file_);
    try {
      std::string line = read_line(fd, "I/O error reading " + file_,
                                   "The first line of " + file_ + " is longer than 64 KiB: not a passphrase file");
      ::close(fd);
      return line;
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
  if (fd_ >= 0) {
    const std::string source = "descriptor " + std::to_string(fd_);
    return read_line(fd_, "Cannot read the passphrase from " + source,
                     "The passphrase from " + source + " is longer than 64 KiB");
  }
  return read_from_terminal(prompt);
}

}  // namespace kestrel::cli
