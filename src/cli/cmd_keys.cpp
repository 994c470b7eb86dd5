// keys list | add FILE | export N | delete N: the key manager on PublicKeys.db in the current
// folder. N counts from 1 in database order, the order "keys list" prints.
#include "cli/command.h"
#include "cli/terminal_text.h"
#include "keys/key_db.h"
#include "keys/key_manager.h"
#include "platform/path_text.h"

#include <iostream>

namespace kestrel::cli {
namespace {

// list, add, export_key and remove point to the nested sub-commands so run can tell which was
// chosen; file belongs to add, and number is shared by export and delete, only one of which can
// run.
struct Keys {
  CLI::App* list = nullptr;
  CLI::App* add = nullptr;
  CLI::App* export_key = nullptr;
  CLI::App* remove = nullptr;
  std::string file;
  std::size_t number = 0;

  int run() const {
    if (list->parsed()) {
      std::vector<std::string> owners;
      TKeyDB(kPublicKeysFile).ListOwners(owners);
      for (const std::string& owner : owners) std::cout << inert_text(owner) << '\n';
      return kExitOk;
    }
    // N counts from 1, so N = 3 gives position 2; PositiveNumber keeps N at least 1 for export and
    // delete, and add never reads the value.
    const std::ptrdiff_t position = static_cast<std::ptrdiff_t>(number) - 1;
    KeyOutcome outcome;
    if (add->parsed()) outcome = add_public_key(kPublicKeysFile, path_of_text(file));
    else if (export_key->parsed()) outcome = export_public_key(kPublicKeysFile, position, ".");
    else outcome = delete_public_key(kPublicKeysFile, position);
    if (!outcome.ok()) return refuse(outcome.refusal);
    // An empty message prints nothing; otherwise it is escaped before printing.
    if (!outcome.message.empty()) std::cout << inert_text(outcome.message) << '\n';
    return kExitOk;
  }
};

}  // namespace

Command add_keys(CLI::App& app) {
  auto keys = std::make_shared<Keys>();
  CLI::App* command = app.add_subcommand("keys", "List, add, export or delete the public keys of PublicKeys.db");
  command->require_subcommand(1);
  keys->list = command->add_subcommand("list", "One owner per line, in database order");
  keys->add = command->add_subcommand("add", "Add the first line of a key file");
  keys->add->add_option("FILE", keys->file, "Key file (OWNER.key)")->required();
  keys->export_key = command->add_subcommand("export", "Write key N to OWNER.key");
  keys->export_key->add_option("N", keys->number, "Key number, from 1")->required()->check(CLI::PositiveNumber);
  keys->remove = command->add_subcommand("delete", "Delete key N");
  keys->remove->add_option("N", keys->number, "Key number, from 1")->required()->check(CLI::PositiveNumber);
  return {command, [keys] { return keys->run(); }};
}

}  // namespace kestrel::cli
