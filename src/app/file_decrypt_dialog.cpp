// TForm7, the file decryption dialog: its own checks before a run, and its reset after one.
#include "file_decrypt_dialog.h"

#include "default_handler.h"
#include "files/ekc_texts.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

namespace kestrel::app {
namespace {

const FileCryptDialog::Texts kTexts{
    "Decrypt file(s)", "File(s) name to derypt",  "Decrypt key", "Delete source file after decryption",
    "&Decrypt",        "Select file to decrypt", "Encrypted file(s) (*.ekc)", ekc_text::kDecrypted,
};

}  // namespace

TForm7::TForm7(Shell& shell, QWidget* parent) : FileCryptDialog(shell, FileDirection::Decrypt, kTexts, parent) {
  setObjectName(QStringLiteral("Form7"));
  // No limit of its own: a key longer than 56 characters is refused by the cipher, with its text.
  Edit2->setMaxLength(std::numeric_limits<int>::max());

  connect_guarded(WM, &QCheckBox::clicked, this, shell_, &TForm7::WMClick);
  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm7::BitBtn1Click);
  connect_guarded(BitBtn2, &QPushButton::clicked, this, shell_, &TForm7::BitBtn2Click);
}

void TForm7::WMClick() { toggle_mask(Edit2); }

void TForm7::BitBtn1Click() {
  if (running()) return;
  if (FileList->count() == 0) {
    shell_.error_box(this, QString::fromLatin1(ekc_text::kMissingFileNames));
    return;
  }
  if (Edit2->text().isEmpty()) {
    shell_.error_box(this, QString::fromLatin1(ekc_text::kMissingDecryptKey));
    return;
  }
  std::string key = to_bytes(Edit2->text());
  const WipedOnExit wipe_key(key);
  start_run(key);
}

void TForm7::BitBtn2Click() {
  if (running()) return;
  FileList->clear();
  clear_secret(*Edit2);
  reject();
}

void TForm7::reset_after_success() {
  clear_secret(*Edit2);
  FileList->clear();
  CheckBox1->setChecked(false);
  PB->setValue(0);
  Label1->clear();
  accept();
}

}  // namespace kestrel::app
