// TForm2, the key creation dialog: reads owner and passphrase, has the core make the key and its files.
#include "key_creation_dialog.h"
#include "widget_style.h"

#include "default_handler.h"
#include "expiry_date_dialog.h"
#include "keys/key_creation.h"
#include "platform/secure_memory.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrel::app {
TForm2::TForm2(Shell& shell, std::filesystem::path folder, TEllipticCurve& ec, QWidget* parent)
    : QDialog(parent), shell_(shell), folder_(std::move(folder)), ec_(ec) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Create new key"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  Heading = new QLabel(QStringLiteral("Please entered key owner and  unique PassPhrase"), this);
  auto* group = new QGroupBox(QStringLiteral("General information"), this);
  Label1 = bold_label(QStringLiteral("Key owner"), group);
  Edit1 = new QLineEdit(group);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // The dialog's eventFilter watches the owner edit, so that ';' can be dropped there.
  Edit1->installEventFilter(this);
  Label2 = bold_label(QStringLiteral("PassPhrase"), group);
  Edit2 = new QLineEdit(group);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  // A typed passphrase can be no longer than a generated one.
  Edit2->setMaxLength(static_cast<int>(kRandomPassPhraseLength));
  Edit2->setEchoMode(QLineEdit::Password);
  SpeedButton1 = new QToolButton(group);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setText(QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("Create secure random passphrase"));
  Label3 = bold_label(QStringLiteral("Confirm"), group);
  Edit3 = new QLineEdit(group);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setEchoMode(QLineEdit::Password);
  Label4 = bold_label(QStringLiteral("Key stability"), group);
  ProgressBar1 = new QProgressBar(group);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  WM = new QCheckBox(QStringLiteral("Without mask"), group);
  WM->setObjectName(QStringLiteral("WM"));
  BitBtn1 = new QPushButton(QStringLiteral("&Cancel"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn2 = new QPushButton(QStringLiteral("&Next"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Neither button is auto-default, so Enter in an edit presses no button.
  BitBtn2->setAutoDefault(false);

  auto* grid = new QGridLayout(group);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(SpeedButton1, 1, 2);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Edit3, 2, 1, 1, 2);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(ProgressBar1, 3, 1, 1, 2);
  grid->addWidget(WM, 4, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect_guarded(Edit2, &QLineEdit::textChanged, this, shell_, &TForm2::Edit2Change);
  connect_guarded(SpeedButton1, &QToolButton::clicked, this, shell_, &TForm2::SpeedButton1Click);
  connect_guarded(WM, &QCheckBox::clicked, this, shell_, &TForm2::WMClick);
  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm2::BitBtn1Click);
  connect_guarded(BitBtn2, &QPushButton::clicked, this, shell_, &TForm2::BitBtn2Click);
  // Called once after the connections, so that the strength bar and the confirmation edit match
  // the empty passphrase.
  Edit2Change();
}

TForm2::Answer TForm2::ask() {
  answer_ = Answer{};
  exec();
  // answer_ is moved out; the next ask() resets it anyway.
  return std::move(answer_);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->text() == QStringLiteral(";"))
    return true;
  return QDialog::eventFilter(watched, event);
}

void TForm2::Edit2Change() {
  // The bar shows two points per character, capped at 100. For example, 12 characters show 24, and
  // 50 or more show a full bar.
  ProgressBar1->setValue(std::min(100, 2 * static_cast<int>(Edit2->text().size())));
  const bool has_passphrase = !Edit2->text().isEmpty();
  Edit3->setEnabled(has_passphrase);
  QPalette palette = Edit3->palette();
  palette.setColor(QPalette::Base, has_passphrase ? QDialog::palette().color(QPalette::Base) : kSilver);
  palette.setColor(QPalette::Disabled, QPalette::Base, has_passphrase ? QDialog::palette().color(QPalette::Base) : kSilver);
  Edit3->setPalette(palette);
}

void TForm2::SpeedButton1Click() {
  const std::string owner = to_bytes(Edit1->text());
  // A passphrase is generated only for a named owner; an empty owner is refused before any work is
  // done.
  if (owner.empty()) {
    shell_.error_box(this, QString::fromLatin1(kOwnerMissing));
    return;
  }
  BusyCursor busy(shell_);
  RandomPassPhrase made = create_random_passphrase(folder_, owner);
  if (!made.ok()) {
    shell_.error_box(this, QString::fromLatin1(made.refusal));
    return;
  }
  // The generated passphrase is copied into answer_ before made.passphrase is wiped.
  answer_.random_passphrase.emplace(made.passphrase);
  const QString text = QString::fromLatin1(made.passphrase);  // the armour alphabet is ASCII
  secure_wipe(made.passphrase);
  set_secret(*Edit2, text);
  // The same text goes into both edits, so the confirmation matches the passphrase.
  set_secret(*Edit3, text);
}

void TForm2::WMClick() {
  const QLineEdit::EchoMode mode =
      Edit2->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password;
  Edit2->setEchoMode(mode);
  Edit3->setEchoMode(mode);
}

// Cancel empties the fields and rejects; answer_ stays as ask() reset it.
void TForm2::BitBtn1Click() { clear_and_close(false); }

void TForm2::BitBtn2Click() {
  SecretString passphrase(to_bytes(Edit2->text()));
  SecretString confirm(to_bytes(Edit3->text()));
  // create_key gets both the passphrase and the confirmation and decides on them. On a refusal,
  // its text is shown and the dialog stays open with the fields as typed.
  const KeyCreation created = create_key(folder_, to_bytes(Edit1->text()), passphrase.get(), confirm.get(), ec_);
  if (!created.ok()) {
    shell_.error_box(this, QString::fromLatin1(created.refusal));
    return;
  }
  // Only a successful creation puts the public key into answer_.
  answer_.public_key = created.public_key;
  shell_.beep();
  shell_.information_box(this, windowTitle(), QString::fromLatin1(kKeyCreated));
  clear_and_close(true);
}

void TForm2::ExpiringClick() {
  // Nothing happens unless an expiry dialog has been set.
  if (expiry_date_dialog_ == nullptr) return;
  const std::optional<std::string> date = expiry_date_dialog_->ask();
  // ExpirySet follows the latest answer: after a discard it is false, even though ExpiryText keeps
  // the earlier date.
  ExpirySet = date.has_value();
  if (date) ExpiryText = *date;  // a discarded date keeps the one entered before
}

void TForm2::clear_and_close(bool accepted) {
  Edit1->clear();
  clear_secret(*Edit2);
  clear_secret(*Edit3);
  ProgressBar1->setValue(0);
  // Either way, the edits and the bar are emptied first, and ask() returns answer_.
  if (accepted) accept();
  else reject();
}

}  // namespace kestrel::app
