// pubkey OWNER: print the public key that OWNER + passphrase derive; writes nothing. A way to
// check a passphrase against one's own key file.
#include "cli/command.h"
#include "cli/passphrase_input.h"
#include "cli/terminal_text.h"
#include "ec/elliptic_curve.h"
#include "keys/key_creation.h"  // kOwnerMissing
#include "keys/key_pair.h"
#include "platform/secure_memory.h"

#include <iostream>

namespace kestrel::cli {
namespace {

struct Pubkey {
  std::string owner;
  PassphraseInput passphrase;

  int run() const {
    if (owner.empty()) return refuse(kOwnerMissing);
    TEllipticCurve ec;
    {
      SecretString typed(passphrase.read("PassPhrase for " + inert_text(owner) + ": "));
      derive_key_pair(ec, owner, typed.get());
    }
    secure_wipe(ec.KeySecret);
    std::cout << ec.KeyPublic << '\n';
    return kExitOk;
  }
};

}  // namespace

Command add_pubkey(CLI::App& app) {
  auto pubkey = std::make_shared<Pubkey>();
  CLI::App* command = app.add_subcommand("pubkey", "Print the public key that OWNER + passphrase derive; write nothing");
  command->add_option("OWNER", pubkey->owner, "Key owner name")->required();
  pubkey->passphrase.add_options(*command);
  return {command, [pubkey] { return pubkey->run(); }};
}

}  // namespace kestrel::cli
