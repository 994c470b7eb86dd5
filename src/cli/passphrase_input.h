// Where a command's passphrase comes from: never the argument list (it would show in the
// process list and the shell history), but --passphrase-file FILE (its first line),
// --passphrase-fd N (the first line read from that descriptor), or else the terminal, read
// without echo.
#pragma once
#include <CLI/CLI.hpp>

#include <string>

namespace kestrel::cli {

class PassphraseInput {
 public:
  // Adds --passphrase-file and --passphrase-fd (mutually exclusive) to command.
  void add_options(CLI::App& command);

  // True when the passphrase will be typed at the terminal.
  bool from_terminal() const noexcept { return file_.empty() && fd_ < 0; }

  // The passphrase; prompt is shown on the terminal only. The caller wipes the result.
  // Throws kestrel::Exception when there is no terminal to ask or the source cannot be read.
  std::string read(const std::string& prompt) const;

 private:
  std::string file_;
  int fd_ = -1;
};

}  // namespace kestrel::cli
