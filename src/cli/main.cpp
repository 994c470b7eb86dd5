// kestrelcode-cli: the flows of the desktop program for the terminal and for scripts.
#include "command.h"

#include "cli/terminal_text.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace kestrel::cli {

std::vector<RegisteredCommand>& registered_commands() {
  static std::vector<RegisteredCommand> commands;
  return commands;
}

Command::Command(std::string order_key, Setup setup) {
  registered_commands().push_back({std::move(order_key), std::move(setup)});
}

int refuse(std::string_view text) {
  std::cerr << inert_text(text) << '\n';
  return kExitFailure;
}

}  // namespace kestrel::cli

int main(int argc, char** argv) {
  using namespace kestrel::cli;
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

  auto commands = registered_commands();
  std::sort(commands.begin(), commands.end(),
            [](const RegisteredCommand& a, const RegisteredCommand& b) { return a.order_key < b.order_key; });
  std::vector<std::pair<CLI::App*, Command::Run>> runs;
  for (const auto& command : commands) {
    const std::size_t before = app.get_subcommands({}).size();
    Command::Run run = command.setup(app);
    const auto subcommands = app.get_subcommands({});
    if (subcommands.size() > before) runs.emplace_back(subcommands.back(), std::move(run));
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  try {
    if (!directory.empty()) std::filesystem::current_path(directory);
    for (auto& [subcommand, run] : runs)
      if (subcommand->parsed()) return run();
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
  std::cout << app.help();
  return kExitUsage;
}
