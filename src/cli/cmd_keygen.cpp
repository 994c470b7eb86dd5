// keygen OWNER [--random]: derive the key pair of OWNER + passphrase and write OWNER.key; with
// --random, make the passphrase from the secure source and save it to OWNER.sec first.
// Prints the public key.
#include "cli/command.h"
#include "cli/passphrase_input.h"
#include "ec/elliptic_curve.h"
#include "keys/key_creation.h"
#include "platform/secure_memory.h"

#include <iostream>

namespace kestrel::cli {
namespace {

struct Keygen {
  std::string owner;
  bool random = false;
  PassphraseInput passphrase;

  int run() const {
    SecretString typed;
    SecretString confirm;
    if (random) {
      RandomPassPhrase made = create_random_passphrase(".", owner);
      if (!made.ok()) {
        std::cerr << made.refusal << '\n';
        return kExitFailure;
      }
      typed.get() = std::move(made.passphrase);
      confirm.get() = typed.get();
    } else {
      typed.get() = passphrase.read("PassPhrase for " + owner + ": ");
      // Typed blind, so typed twice; a file or descriptor is taken as it is.
      confirm.get() = passphrase.from_terminal() ? passphrase.read("Confirm: ") : typed.get();
    }
    TEllipticCurve ec;
    const KeyCreation created = create_key(".", owner, typed.get(), confirm.get(), ec);
    if (!created.ok()) {
      std::cerr << created.refusal << '\n';
      return kExitFailure;
    }
    std::cout << created.public_key << '\n';
    return kExitOk;
  }
};

const Command registration("10 keygen", [](CLI::App& app) -> Command::Run {
  auto keygen = std::make_shared<Keygen>();
  CLI::App* command = app.add_subcommand("keygen", "Write OWNER.key (and OWNER.sec with --random); print the public key");
  command->add_option("OWNER", keygen->owner, "Key owner name")->required();
  auto* random = command->add_flag("--random", keygen->random, "Make a random passphrase and save it to OWNER.sec");
  keygen->passphrase.add_options(*command);
  random->excludes(command->get_option("--passphrase-file"))->excludes(command->get_option("--passphrase-fd"));
  return [keygen] { return keygen->run(); };
});

}  // namespace
}  // namespace kestrel::cli
