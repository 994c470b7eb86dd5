// encrypt --to NAME [IN] [-o OUT]: the message block for the recipient NAME of PublicKeys.db,
// lines ended by CR LF.
#include "cli/command.h"
#include "cli/text_io.h"
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "keys/key_db.h"
#include "message/message_flow.h"
#include "platform/secure_memory.h"

#include <iostream>

namespace kestrel::cli {
namespace {

struct Encrypt {
  std::string recipient;
  std::string in;
  std::string out;

  // The plaintext lines are wiped right after encryption and before the refusal check, so they are
  // wiped on a refusal too; the message block in outcome is written without wiping.
  int run() const {
    std::vector<std::string> lines = read_input_lines(in);
    // PublicKeys.db is opened by a relative name, so it is the one in the current folder, after
    // any -C change made in main.
    TKeyDB database(kPublicKeysFile);
    TEllipticCurve ec;
    TBlowfish bf;
    const MessageOutcome outcome = encrypt_message(lines, recipient, database, ec, bf);
    for (std::string& line : lines) secure_wipe(line);
    if (!outcome.ok()) return refuse(outcome.refusal);
    // Each line of the block is ended by CR LF.
    write_output_lines(out, outcome.lines, "\r\n");
    return kExitOk;
  }
};

}  // namespace

Command add_encrypt(CLI::App& app) {
  auto encrypt = std::make_shared<Encrypt>();
  CLI::App* command = app.add_subcommand("encrypt", "Encrypt a message for a recipient of PublicKeys.db");
  command->add_option("--to", encrypt->recipient, "Recipient's key owner name")->required()->option_text("NAME");
  command->add_option("IN", encrypt->in, "Message text file; - or none for standard input");
  command->add_option("-o", encrypt->out, "Write the message block to OUT instead of standard output")
      ->option_text("OUT");
  return {command, [encrypt] { return encrypt->run(); }};
}

}  // namespace kestrel::cli
