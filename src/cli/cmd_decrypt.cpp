// decrypt [IN] [-o OUT]: the message lines of a message block, each ended by LF. The
// passphrase is asked for the owner named in the block.
#include "cli/command.h"
#include "cli/passphrase_input.h"
#include "cli/terminal_text.h"
#include "cli/text_io.h"
#include "cipher/blowfish.h"
#include "ec/elliptic_curve.h"
#include "message/message_flow.h"
#include "platform/secure_memory.h"

#include <iostream>

namespace kestrel::cli {
namespace {

struct Decrypt {
  std::string in;
  std::string out;
  PassphraseInput passphrase;

  // The block is read whole, then decrypt_message asks the lambda for the passphrase of the owner
  // the block names; a refusal ends with exit 1 before anything is written.
  int run() const {
    const std::vector<std::string> lines = read_input_lines(in);
    TEllipticCurve ec;
    TBlowfish bf;
    MessageOutcome outcome = decrypt_message(
        lines,
        [this](const std::string& owner) {
          // The prompt is built for the terminal's charset so that the owner name taken from the
          // block is escaped before it is shown.
          return passphrase.read(decrypt_prompt(owner, terminal_charset()));
        },
        ec, bf);
    if (!outcome.ok()) return refuse(outcome.refusal);
    // The decrypted lines are wiped whether writing succeeds or throws; on a throw they are wiped
    // before the exception goes on to main.
    try {
      write_output_lines(out, outcome.lines, "\n");
    } catch (...) {
      for (std::string& line : outcome.lines) secure_wipe(line);
      throw;
    }
    for (std::string& line : outcome.lines) secure_wipe(line);
    return kExitOk;
  }
};

}  // namespace

Command add_decrypt(CLI::App& app) {
  auto decrypt = std::make_shared<Decrypt>();
  CLI::App* command = app.add_subcommand("decrypt", "Decrypt a message block");
  command->add_option("IN", decrypt->in, "Message block file; - or none for standard input");
  command->add_option("-o", decrypt->out, "Write the message to OUT instead of standard output")->option_text("OUT");
  decrypt->passphrase.add_options(*command);
  return {command, [decrypt] { return decrypt->run(); }};
}

}  // namespace kestrel::cli
