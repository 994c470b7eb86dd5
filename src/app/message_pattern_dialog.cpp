// TForm5, the message pattern dialog: checks the names and makes the heading lines.
#include "message_pattern_dialog.h"

#include "message/pattern.h"
#include "qt_text.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::app {

TForm5::TForm5(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Message pattern"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  GroupBox1 = new QGroupBox(QStringLiteral("Information"), this);
  Rec = new QLineEdit(GroupBox1);
  Rec->setObjectName(QStringLiteral("Rec"));
  Sen = new QLineEdit(GroupBox1);
  Sen->setObjectName(QStringLiteral("Sen"));
  Subj = new QLineEdit(GroupBox1);
  Subj->setObjectName(QStringLiteral("Subj"));
  CheckBox1 = new QCheckBox(QStringLiteral("Insert current date and time"), GroupBox1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  auto* form = new QFormLayout(GroupBox1);
  form->addRow(QStringLiteral("Recipient"), Rec);
  form->addRow(QStringLiteral("Sender"), Sen);
  form->addRow(QStringLiteral("Subj"), Subj);
  form->addRow(CheckBox1);

  BitBtn1 = new QPushButton(QStringLiteral("&Apply"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // As the default button, "&Apply" is pressed by Enter in any line edit, which runs BitBtn1Click.
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm5::BitBtn2Click);
}

// heading_ is reset first, so only an Apply during this showing yields lines. Cancel, Escape and
// the close button all reject and leave it empty, even after an earlier Apply.
std::optional<std::vector<std::string>> TForm5::ask() {
  heading_.reset();
  exec();
  return std::move(heading_);
}

// Recipient and sender are checked before the subject is touched. On a refusal the box is shown
// and nothing is accepted, so heading_ stays empty.
void TForm5::BitBtn1Click() {
  MessagePattern pattern;
  pattern.recipient = to_bytes(Rec->text());
  pattern.sender = to_bytes(Sen->text());
  const std::string refusal = pattern_refusal(pattern);
  if (!refusal.empty()) {
    shell_.error_box(this, to_qstring(refusal));  // the dialog stays open
    return;
  }
  // An empty subject becomes "None" in the field too, for the next showing.
  if (Subj->text().isEmpty()) Subj->setText(QStringLiteral("None"));
  // Read after the replacement above, so an empty field gives the subject "None".
  pattern.subject = to_bytes(Subj->text());
  // The date and time are taken at Apply, only when the box is checked, in the system locale: a
  // short date and a long time, so their text varies with the locale.
  if (CheckBox1->isChecked()) {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    pattern.with_dating = true;
    pattern.date = to_bytes(locale.toString(now.date(), QLocale::ShortFormat));
    pattern.time = to_bytes(locale.toString(now.time(), QLocale::LongFormat));
  }
  // Set only here, just before accept, which is the one path by which ask returns lines.
  heading_ = pattern_lines(pattern);
  accept();
}

// Rejecting ends exec with heading_ still empty, so ask returns nothing.
void TForm5::BitBtn2Click() { reject(); }

}  // namespace kestrel::app
