// kestrelcode-cli is a set of sub-commands, one file each (cmd_<name>.cpp). Each file exports
// one add_<name> function that adds its sub-command to the parser; main.cpp calls them all, in
// one list, in the order --help shows them.
#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <string_view>

namespace kestrel::cli {

// Exit codes of the command-line contract.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a refusal or an error; the text is on stderr
inline constexpr int kExitUsage = 2;

// A sub-command as added to the parser, and what to run when it was chosen (returns the exit
// code).
struct Command {
  CLI::App* subcommand;
  std::function<int()> run;
};

Command add_keygen(CLI::App& app);         // cmd_keygen.cpp
Command add_pubkey(CLI::App& app);         // cmd_pubkey.cpp
Command add_keys(CLI::App& app);           // cmd_keys.cpp
Command add_encrypt(CLI::App& app);        // cmd_encrypt.cpp
Command add_decrypt(CLI::App& app);        // cmd_decrypt.cpp
Command add_encrypt_files(CLI::App& app);  // cmd_files.cpp
Command add_decrypt_files(CLI::App& app);  // cmd_files.cpp
Command add_pattern(CLI::App& app);        // cmd_pattern.cpp
Command add_compress(CLI::App& app);       // cmd_compress.cpp
Command add_decompress(CLI::App& app);     // cmd_compress.cpp

// Prints a refusal or error text on standard error, its control characters escaped
// (terminal_text.h), and returns kExitFailure.
int refuse(std::string_view text);

// Adds --threads N (1 or more; the default, 0, means one per core) to a sub-command whose work
// can use both cores; 1 keeps it on one thread.
void add_threads_option(CLI::App& command, unsigned& threads);
// The threads to use for a --threads value.
unsigned threads_to_use(unsigned threads);

}  // namespace kestrel::cli
