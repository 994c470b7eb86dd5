// kestrelcode-cli: the flows of the desktop program for the terminal and for scripts.
#include "command.h"

#include "cli/terminal_text.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/program_start.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace kestrel::cli {

int refuse(std::string_view text) {
  std::cerr << inert_text(text) << '\n';
  return kExitFailure;
}

void add_threads_option(CLI::App& command, unsigned& threads) {
  command.add_option("--threads", threads, "Threads to use (default: one per core; 1: one thread)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
}

unsigned threads_to_use(unsigned threads) {
  return threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kestrel::cli

int main(int argc, char** argv) {
  using namespace kestrel::cli;
  // Bytes in and out unchanged (message blocks end their lines in CR LF, decrypted text in
  // LF), and the arguments as UTF-8 on every system.
  kestrel::use_binary_standard_streams();
  std::vector<std::string> arguments = kestrel::program_arguments(argc, argv);
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
  CLI::App app{"Kestrelcode " KESTREL_VERSION " - message and file encryption from the command line"};
  app.name("kestrelcode-cli");
  app.set_version_flag("--version", "kestrelcode-cli " KESTREL_VERSION);
  app.require_subcommand(0, 1);
  // A usage error quotes the arguments, which a file name pattern may have brought in.
  app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
    const std::string text = CLI::FailureMessage::simple(failed, e);
    const std::string_view what = e.what();
    return inert_text(what) + text.substr(std::min(what.size(), text.size()));
  });

  std::string directory;
  app.add_option("-C", directory, "Change to DIR before doing anything else")->option_text("DIR");

  // Every sub-command, in the order --help lists them (the elements of a braced list are
  // initialised in order).
  const Command commands[] = {
      add_keygen(app),        add_pubkey(app),        add_keys(app),  // own key, key database
      add_encrypt(app),       add_decrypt(app),                       // messages
      add_encrypt_files(app), add_decrypt_files(app),                 // .ekc files
      add_pattern(app),                                               // message heading
      add_compress(app),      add_decompress(app),                    // the compressor on its own
  };

  try {
    app.parse(static_cast<int>(argument_pointers.size()), argument_pointers.data());
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  try {
    if (!directory.empty()) std::filesystem::current_path(kestrel::path_of_text(directory));
    for (const Command& command : commands)
      if (command.subcommand->parsed()) return command.run();
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  std::cout << app.help();
  return kExitUsage;
}
