// keygen OWNER [--random]: derive the key pair of OWNER + passphrase and write OWNER.key; with
// --random, make the passphrase from the secure source and save it to OWNER.sec first.
// Prints the public key.
#include "cli/command.h"
#include "cli/passphrase_input.h"
#include "cli/terminal_text.h"
#include "ec/elliptic_curve.h"
#include "keys/key_creation.h"
#include "keys/owner_file_name.h"
#include "platform/secure_memory.h"

#include <iostream>

namespace kestrel::cli {
namespace {

struct Keygen {
  std::string owner;
  bool random = false;
  PassphraseInput passphrase;

  int run() const {
    // A name that key creation refuses is refused before the passphrase is asked for.
    if (owner.empty()) return refuse(kOwnerMissing);
    if (const char* refusal = owner_name_refusal(owner)) return refuse(refusal);
    SecretString typed;
    SecretString confirm;
    if (random) {
      RandomPassPhrase made = create_random_passphrase(".", owner);
      if (!made.ok()) return refuse(made.refusal);
      typed.get() = std::move(made.passphrase);
      confirm.get() = typed.get();
    } else {
      typed.get() = passphrase.read("PassPhrase for " + inert_text(owner) + ": ");
      // Typed blind, so typed twice; a file or descriptor is taken as it is.
      confirm.get() = passphrase.from_terminal() ? passphrase.read("Confirm: ") : typed.get();
    }
    TEllipticCurve ec;
    const KeyCreation created = create_key(".", owner, typed.get(), confirm.get(), ec);
    if (!created.ok()) return refuse(created.refusal);
    std::cout << created.public_key << '\n';
    return kExitOk;
  }
};

}  // namespace

Command add_keygen(CLI::App& app) {
  auto keygen = std::make_shared<Keygen>();
  CLI::App* command = app.add_subcommand("keygen", "Write OWNER.key (and OWNER.sec with --random); print the public key");
  command->add_option("OWNER", keygen->owner, "Key owner name")->required();
  auto* random = command->add_flag("--random", keygen->random, "Make a random passphrase and save it to OWNER.sec");
  keygen->passphrase.add_options(*command);
  random->excludes(command->get_option("--passphrase-file"))->excludes(command->get_option("--passphrase-fd"));
  return {command, [keygen] { return keygen->run(); }};
}

}  // namespace kestrel::cli
