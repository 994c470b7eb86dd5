#include "cli/passphrase_input.h"

#include "keys/key_file.h"
#include "platform/exception.h"
#include "platform/secure_memory.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kestrel::cli {
namespace {

constexpr std::size_t kMaxPassphrase = 64 * 1024;

// Reads one line from fd, a byte at a time so that nothing after the line is consumed.
// The line end (LF, with a CR before it) is removed.
std::string read_line(int fd, const char* source) {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      secure_wipe(line);
      throw Exception(std::string("Cannot read the passphrase from ") + source);
    }
    if (n == 0 || c == '\n') break;
    if (line.size() == kMaxPassphrase) {
      secure_wipe(line);
      throw Exception(std::string("The passphrase from ") + source + " is longer than 64 KiB");
    }
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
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

// The terminal's echo is off while the passphrase is typed and is restored on every exit.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    quiet.c_lflag |= ICANON;
    active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

std::string read_from_terminal(const std::string& prompt) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0)
    throw Exception("No terminal to read the passphrase from: use --passphrase-file FILE or --passphrase-fd N");
  std::string passphrase;
  try {
    write_text(tty, prompt);
    {
      EchoOff echo_off(tty);
      passphrase = read_line(tty, "the terminal");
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
    std::optional<std::string> line = read_first_line(file_, kMaxPassphrase);
    if (!line) throw Exception("The first line of " + file_ + " is longer than 64 KiB: not a passphrase file");
    return std::move(*line);
  }
  if (fd_ >= 0) return read_line(fd_, ("descriptor " + std::to_string(fd_)).c_str());
  return read_from_terminal(prompt);
}

}  // namespace kestrel::cli
