// TForm9, the signature dialog: the owner name and password of the user's own key.
#include "signature_dialog.h"

#include "default_handler.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::app {

TForm9::TForm9(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
  setObjectName(QStringLiteral("Form9"));
  setWindowTitle(QStringLiteral("Create signature"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  auto* group = new QGroupBox(QStringLiteral("Private key properties"), this);
  Label1 = new QLabel(QStringLiteral("Key Owner"), group);
  Edit1 = new QLineEdit(group);
  Label2 = new QLabel(QStringLiteral("Password"), group);
  Edit2 = new QLineEdit(group);
  Edit2->setEchoMode(QLineEdit::Password);
  for (QLabel* label : {Label1, Label2}) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  auto* grid = new QGridLayout(group);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  BitBtn1 = new QPushButton(QStringLiteral("&Create"), this);
  BitBtn2 = new QPushButton(QStringLiteral("&Discard"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm9::BitBtn1Click);
  connect_guarded(BitBtn2, &QPushButton::clicked, this, shell_, &TForm9::BitBtn2Click);
}

// answer_ is reset first, so that a dialog that is discarded or closed never returns the answer of
// an earlier showing. Only BitBtn1Click fills it, during the modal exec.
std::optional<TForm9::Answer> TForm9::ask() {
  answer_.reset();
  exec();
  return std::move(answer_);
}

// The owner is checked before the password, so if both are empty only the owner error is shown.
// After an error the dialog stays open.
void TForm9::BitBtn1Click() {
  if (Edit1->text().isEmpty()) {
    shell_.error_box(this, QStringLiteral("Key Owner parameter missing!"));
    return;
  }
  if (Edit2->text().isEmpty()) {
    shell_.error_box(this, QStringLiteral("Password parameter missing!"));
    return;
  }
  // The password's bytes are wiped when this method ends; HandedSecret keeps its own copy to hand
  // back. The owner name is not wiped.
  std::string password = to_bytes(Edit2->text());
  const WipedOnExit wipe_password(password);
  answer_.emplace(Answer{to_bytes(Edit1->text()), HandedSecret(password)});
  accept();
}

// The password edit goes through clear_secret, so its characters are overwritten once nothing else
// holds them. reject leaves answer_ empty.
void TForm9::BitBtn2Click() {
  Edit1->clear();
  clear_secret(*Edit2);
  reject();
}

}  // namespace kestrel::app
