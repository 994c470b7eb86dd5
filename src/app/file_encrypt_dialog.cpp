// TForm6, the file encryption dialog: the key confirmation, its checks before a run, and its reset after one.
#include "file_encrypt_dialog.h"
#include "widget_style.h"

#include "default_handler.h"
#include "files/ekc_texts.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::app {
namespace {

constexpr int kMaxKeyLength = 56;  // the longest Blowfish key

const FileCryptDialog::Texts kTexts{
    "Encrypt file(s)",  "File(s) name to encrypt", "Encrypt key", "Delete source file after encryption",
    "&Encrypt",         "Select file to encrypt",  "Any file(s) (*)", ekc_text::kEncrypted,
};

}  // namespace

TForm6::TForm6(Shell& shell, QWidget* parent) : FileCryptDialog(shell, FileDirection::Encrypt, kTexts, parent) {
  setObjectName(QStringLiteral("Form6"));
  // Both the key and its confirmation are capped at this length.
  Edit2->setMaxLength(kMaxKeyLength);

  ConfirmGroup = new QGroupBox(QStringLiteral("Confirm encrypt key"), this);
  auto* confirm = new QVBoxLayout(ConfirmGroup);
  Edit3 = new QLineEdit(ConfirmGroup);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setEchoMode(QLineEdit::Password);
  Edit3->setMaxLength(kMaxKeyLength);
  confirm->addWidget(Edit3);
  // indexOf finds KeyGroup in the base column, so the confirmation sits right after the key and
  // before the check boxes.
  column()->insertWidget(column()->indexOf(KeyGroup) + 1, ConfirmGroup);
  // Called once by hand because no textChanged has fired yet. The empty key therefore leaves the
  // confirmation disabled and silver from the start.
  Edit2Change();

  connect_guarded(Edit2, &QLineEdit::textChanged, this, shell_, &TForm6::Edit2Change);
  connect_guarded(WM, &QCheckBox::clicked, this, shell_, &TForm6::WMClick);
  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm6::BitBtn1Click);
  connect_guarded(BitBtn2, &QPushButton::clicked, this, shell_, &TForm6::BitBtn2Click);
}

// The confirmation can be typed only once there is a key; silver shows that it cannot.
void TForm6::Edit2Change() {
  const bool has_key = !Edit2->text().isEmpty();
  Edit3->setEnabled(has_key);
  QPalette palette = Edit3->palette();
  // QWidget::palette() is the dialog's own palette, so an enabled confirmation gets the dialog's
  // base colour back.
  palette.setColor(QPalette::Base, has_key ? QWidget::palette().color(QPalette::Base) : kSilver);
  Edit3->setPalette(palette);
}

void TForm6::WMClick() {
  toggle_mask(Edit2);
  // Both edits start masked and are always toggled together, so they stay alike.
  toggle_mask(Edit3);
}

// The checks run in order: an empty list is reported first, then a missing key, then a
// confirmation that differs.
void TForm6::BitBtn1Click() {
  if (running()) return;
  if (FileList->count() == 0) {
    shell_.error_box(this, QString::fromLatin1(ekc_text::kMissingFileNames));
    return;
  }
  if (Edit2->text().isEmpty()) {
    shell_.error_box(this, QString::fromLatin1(ekc_text::kMissingEncryptKey));
    return;
  }
  if (Edit3->text() != Edit2->text()) {
    shell_.error_box(this, QString::fromLatin1(ekc_text::kInvalidConfirmKey));
    return;
  }
  std::string key = to_bytes(Edit2->text());
  const WipedOnExit wipe_key(key);
  start_run(key);
}

void TForm6::BitBtn2Click() {
  if (running()) return;
  // The list and both keys are emptied before closing, so the next showing starts clean.
  FileList->clear();
  clear_secret(*Edit2);
  clear_secret(*Edit3);
  reject();
}

void TForm6::reset_after_success() {
  clear_secret(*Edit2);
  clear_secret(*Edit3);
  CheckBox1->setChecked(false);
  PB->setValue(0);
  FileList->clear();
  Label1->clear();
  // The base class calls this only after a successful run. accept() closes the dialog once the
  // fields are emptied.
  accept();
}

}  // namespace kestrel::app
