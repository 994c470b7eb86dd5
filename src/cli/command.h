// kestrelcode-cli is a set of sub-commands, one file each (cmd_<name>.cpp). A file registers
// its sub-command with a static Command object; main() adds them all to the parser.
#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::cli {

// Exit codes of the command-line contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a refusal or an error; the text is on stderr
inline constexpr int kExitUsage = 2;

struct Command {
  // setup adds the sub-command to app and returns the function to run when it was chosen;
  // that function returns the exit code.
  using Run = std::function<int()>;
  using Setup = std::function<Run(CLI::App& app)>;

  Command(std::string order_key, Setup setup);
};

struct RegisteredCommand {
  std::string order_key;  // commands appear in --help sorted by this key
  Command::Setup setup;
};

std::vector<RegisteredCommand>& registered_commands();

// Prints a refusal or error text on standard error, its control characters escaped
// (terminal_text.h), and returns kExitFailure.
int refuse(std::string_view text);

}  // namespace kestrel::cli
