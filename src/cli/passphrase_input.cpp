#include "cli/passphrase_input.h"

#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/raw_input.h"
#include "platform/secure_memory.h"
#include "platform/terminal.h"

#include <cstdint>
#include <filesystem>

namespace kestrel::cli {
namespace {

constexpr std::size_t kMaxPassphrase = 64 * 1024;

// Reads one line, a byte at a time so that nothing after the line is consumed. The line end
// (LF, or CR LF) is removed. The buffer has its final size before the first byte: a growing
// string would leave each shorter copy of the passphrase behind in freed memory.
std::string read_line(ByteSource& input, const std::string& read_error, const std::string& too_long) {
  std::string line;
  line.reserve(kMaxPassphrase + 1);  // and the CR of a CR LF
  const auto fail = [&line](const auto& error) {
    secure_wipe(line);
    throw error;
  };
  for (;;) {
    uint8_t byte = 0;
    bool got = false;
    try {
      got = input.get(byte);
    } catch (const EInOutError&) {
      fail(EInOutError(read_error));
    }
    if (!got) break;
    if (byte == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      break;
    }
    if (line.size() > kMaxPassphrase) fail(Exception(too_long));
    line.push_back(static_cast<char>(byte));
  }
  if (line.size() > kMaxPassphrase) fail(Exception(too_long));
  return line;
}

std::string read_from_terminal(const std::string& prompt) {
  ControllingTerminal terminal;
  if (!terminal.is_open())
    throw Exception("No terminal to read the passphrase from: use --passphrase-file FILE or --passphrase-fd N");
  terminal.write(prompt);
  std::string passphrase;
  {
    HiddenTyping typing(terminal);
    passphrase = read_line(terminal.input(), "Cannot read the passphrase from the terminal",
                           "The passphrase from the terminal is longer than 64 KiB");
  }
  terminal.write("\n");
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
    RawInput file{path_of_text(file_)};
    return read_line(file, "I/O error reading " + file_,
                     "The first line of " + file_ + " is longer than 64 KiB: not a passphrase file");
  }
  if (fd_ >= 0) {
    const std::string source = "descriptor " + std::to_string(fd_);
    RawInput descriptor(fd_);
    return read_line(descriptor, "Cannot read the passphrase from " + source,
                     "The passphrase from " + source + " is longer than 64 KiB");
  }
  return read_from_terminal(prompt);
}

}  // namespace kestrel::cli
