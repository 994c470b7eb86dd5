// The main window's message and key commands: encrypt, decrypt, create a key, key manager.
// Each reads the controls, runs one core flow and shows its outcome.
#include "main_window.h"

#include "key_creation_dialog.h"
#include "passphrase_dialog.h"
#include "key_manager_dialog.h"
#include "keys/key_db.h"
#include "message/message_flow.h"
#include "platform/secure_memory.h"
#include "qt_text.h"

#include <QComboBox>
#include <QLabel>

#include <filesystem>

namespace kestrel::app {

void TForm1::set_message_dialogs(TForm2* form2, TForm3* form3, TForm8* form8) {
  Form2 = form2;
  Form3 = form3;
  Form8 = form8;
}

void TForm1::EncBClick() {
  const std::vector<std::string> lines = message_lines();
  const std::string recipient = to_bytes(KeyBox->currentText());
  if (!recipient.empty() && !lines.empty()) {
    // The lookup reads "PublicKeys.db" of the folder the program started in.
    std::error_code ignored;
    std::filesystem::current_path(StartDir, ignored);
  }
  TKeyDB database(kPublicKeysFile);
  const MessageOutcome outcome = encrypt_message(lines, recipient, database, EC, BF);
  if (outcome.ok() || outcome.refusal == kInvalidPublicKey) {
    OwnerName = outcome.owner_name;
    PublicKeyText = outcome.public_key_text;
  }
  if (!outcome.ok()) {
    shell_.error_box(this, QString::fromLatin1(outcome.refusal));
    return;
  }
  set_message_lines(outcome.lines);
  Status->setText(QString::fromLatin1(outcome.status));
}

void TForm1::DecBClick() {
  const std::vector<std::string> lines = message_lines();
  // The passphrase dialog leaves SecretPassPhrase as it was when closed without "&Check",
  // so the remembered passphrase of an earlier decryption is tried again.
  const auto ask = [this](const std::string& owner) {
    OwnerName = owner;
    if (Form3 != nullptr) Form3->exec();
    return SecretPassPhrase;
  };
  MessageOutcome outcome = decrypt_message(lines, ask, EC, BF);
  if (outcome.refusal != kNotAMessageBlock) {
    OwnerName = outcome.owner_name;
    PublicKeyText = outcome.public_key_text;
  }
  if (!outcome.ok()) {
    shell_.error_box(this, QString::fromLatin1(outcome.refusal));
    return;
  }
  set_message_lines(outcome.lines);
  for (std::string& line : outcome.lines) secure_wipe(line);
  Status->setText(QString::fromLatin1(outcome.status));
}

void TForm1::KeysClick() {
  if (Form2 != nullptr) Form2->exec();
}

void TForm1::KeyManClick() {
  if (Form8 != nullptr) Form8->exec();
}

}  // namespace kestrel::app
