// TForm11, the key expiry date dialog: checks the typed date and hands it to key creation.
#include "expiry_date_dialog.h"

#include "default_handler.h"
#include "keys/key_expiry.h"
#include "qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kestrel::app {
namespace {

QLineEdit* large_bold_edit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  QFont font = edit->font();
  font.setBold(true);
  // The font grows by half in whole points, rounding down: a 9-point font becomes 9*3/2 = 13.
  font.setPointSize(font.pointSize() * 3 / 2);
  edit->setFont(font);
  return edit;
}

}  // namespace

TForm11::TForm11(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
  setObjectName(QStringLiteral("Form11"));
  setWindowTitle(QStringLiteral("Key time expiring"));
  // CustomizeWindowHint with only a title hint leaves no close box. Since reject() does nothing,
  // the two buttons are the only way to end exec().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

  auto* current = new QGroupBox(QStringLiteral("Current date"), this);
  Edit1 = large_bold_edit(current);
  Edit1->setReadOnly(true);
  (new QVBoxLayout(current))->addWidget(Edit1);
  auto* expiring = new QGroupBox(QStringLiteral("Expiring date"), this);
  MaskEdit1 = large_bold_edit(expiring);
  MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
  // Two optional digits, separator, two optional digits, separator, two required digits.
  MaskEdit1->setInputMask(QStringLiteral("99/99/00;_"));
  (new QVBoxLayout(expiring))->addWidget(MaskEdit1);
  BitBtn1 = new QPushButton(QStringLiteral("&Create"), this);
  // Neither button is auto-default, so Enter in the date edit presses neither of them.
  BitBtn1->setAutoDefault(false);
  BitBtn2 = new QPushButton(QStringLiteral("&Discard"), this);
  BitBtn2->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(current);
  layout->addWidget(expiring);
  layout->addLayout(buttons);

  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm11::BitBtn1Click);
  connect_guarded(BitBtn2, &QPushButton::clicked, this, shell_, &TForm11::BitBtn2Click);
}

std::optional<std::string> TForm11::ask() {
  // date_ is cleared first so that a date from an earlier showing is never returned. exec() blocks
  // until BitBtn1Click or BitBtn2Click calls done().
  date_.reset();
  exec();
  return date_;
}

void TForm11::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Today's date and the focus are reset only for a show the program asks for (exec), not for a
  // spontaneous one from the window system.
  if (!event->spontaneous()) FormShow();
}

void TForm11::reject() {}

QString TForm11::mask_text() const {
  QString text = MaskEdit1->displayText();
  // The mask shows blank positions as '_'; here they become spaces. For example, "1_/0_/25" is
  // read as "1 /0 /25".
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

void TForm11::FormShow() {
  Edit1->setText(QString::fromStdString(format_short_date(today_short_date())));
  MaskEdit1->setFocus();
}

// Each refusal empties the date edit and keeps the dialog open. A valid date is taken only after
// the user confirms it, and answering No leaves the typed date in the edit.
void TForm11::BitBtn1Click() {
  const QString text = mask_text();
  switch (check_expiry_date(to_bytes(text))) {
    case ExpiryDateCheck::DayNotValid:
      shell_.error_box(this, QString::fromLatin1(kDayNotValid));
      MaskEdit1->clear();
      return;
    case ExpiryDateCheck::MonthNotValid:
      shell_.beep();
      shell_.information_box(this, windowTitle(), QString::fromLatin1(kMonthNotValid));
      MaskEdit1->clear();
      return;
    case ExpiryDateCheck::Valid:
      break;
  }
  if (shell_.question_box(this, windowTitle(), QString::fromLatin1(kConfirmExpiryDate)) == QMessageBox::No) return;
  // The date is stored before done(), so ask() can return it once exec() comes back.
  date_ = to_bytes(text);
  done(QDialog::Accepted);
}

void TForm11::BitBtn2Click() {
  // After a discard, ask() returns no date.
  date_.reset();
  done(QDialog::Rejected);
}

}  // namespace kestrel::app
