// TForm1, the main window: the message commands, encrypt and decrypt. Each reads the controls,
// runs one core flow and shows its outcome.
#include "main_window.h"

#include "keys/key_db.h"
#include "message/message_flow.h"
#include "passphrase_dialog.h"
#include "platform/secure_memory.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QComboBox>
#include <QLabel>

namespace kestrel::app {
namespace {

// A refusal shows as an error box and leaves the field; otherwise the flow's lines replace
// the field and its status is shown.
void show_outcome(TForm1& window, Shell& shell, const MessageOutcome& outcome) {
  if (!outcome.ok()) {
    shell.error_box(&window, QString::fromLatin1(outcome.refusal));
    return;
  }
  window.set_message_lines(outcome.lines);
  window.Status->setText(QString::fromLatin1(outcome.status));
}

}  // namespace

void TForm1::EncBClick() {
  const std::vector<std::string> lines = message_lines();
  const std::string recipient = to_bytes(KeyBox->currentText());
  // The recipient's key comes from "PublicKeys.db" of the working folder, wherever the
  // process's current directory may be.
  TKeyDB database(working_folder_ / kPublicKeysFile);
  const MessageOutcome outcome = encrypt_message(lines, recipient, database, EC, BF);
  if (outcome.ok() || outcome.refusal == kInvalidPublicKey) {
    OwnerName = outcome.owner_name;
    PublicKeyText = outcome.public_key_text;
  }
  show_outcome(*this, shell_, outcome);
}

void TForm1::DecBClick() {
  const std::vector<std::string> lines = message_lines();
  // Closed without "&Check", the passphrase dialog hands nothing back, so the remembered
  // passphrase of an earlier decryption is tried again.
  const auto ask = [this](const std::string& owner) {
    OwnerName = owner;
    if (dialogs_.passphrase != nullptr) {
      const TForm3::Answer answer = dialogs_.passphrase->ask(OwnerName);
      if (answer.file_line) keep_secret(RandomPassPhrase, *answer.file_line);
      if (answer.passphrase) keep_secret(SecretPassPhrase, *answer.passphrase);
    }
    return SecretPassPhrase;
  };
  MessageOutcome outcome = decrypt_message(lines, ask, EC, BF);
  if (outcome.refusal != kNotAMessageBlock) {
    OwnerName = outcome.owner_name;
    PublicKeyText = outcome.public_key_text;
  }
  show_outcome(*this, shell_, outcome);
  for (std::string& line : outcome.lines) secure_wipe(line);
}

}  // namespace kestrel::app
