// TForm3, the passphrase dialog: the typed passphrase or the one read from a ".sec" file.
#include "passphrase_dialog.h"
#include "widget_style.h"

#include "default_handler.h"
#include "keys/key_file.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "qt_text.h"
#include "secret_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrel::app {
// The folder is kept for listing ".sec" files; the list itself is filled at the first showing.
TForm3::TForm3(Shell& shell, std::filesystem::path folder, QWidget* parent)
    : QDialog(parent), shell_(shell), folder_(std::move(folder)) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Check Secret Password"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  Label2 = bold_label(QStringLiteral("Enter Secret PassPhrase to associated by :"), this);
  // Starts empty; FormShow writes the owner given to ask at each showing.
  Label3 = bold_label(QString(), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label1 = bold_label(QStringLiteral("PassPhrase"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // Typed text is masked; WMClick switches between masked and plain echo.
  Edit1->setEchoMode(QLineEdit::Password);
  auto* files = new QGroupBox(QStringLiteral("PassPhrase File(s)"), this);
  PassFile = new QListWidget(files);
  PassFile->setObjectName(QStringLiteral("PassFile"));
  (new QVBoxLayout(files))->addWidget(PassFile);
  BitBtn1 = new QPushButton(QStringLiteral("&Check"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  WM = new QCheckBox(QStringLiteral("Without mask"), this);
  WM->setObjectName(QStringLiteral("WM"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addWidget(WM);
  layout->addWidget(files);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);

  connect_guarded(BitBtn1, &QPushButton::clicked, this, shell_, &TForm3::BitBtn1Click);
  connect_guarded(WM, &QCheckBox::clicked, this, shell_, &TForm3::WMClick);
  connect_guarded(PassFile, &QListWidget::itemDoubleClicked, this, shell_, &TForm3::PassFileDblClick);
}

// answer_ is reset so nothing from an earlier showing leaks out. The answer can hold a file line
// without a passphrase when a file was double-clicked and the window was then closed.
TForm3::Answer TForm3::ask(const std::string& owner) {
  owner_ = owner;
  answer_ = Answer{};
  exec();
  return std::move(answer_);
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example a restore after minimizing.
  // Only the program's own showing through exec runs FormShow, so focus and labels are not reset
  // under the user.
  if (!event->spontaneous()) FormShow();
}

// The list is read when the dialog is first shown and kept for the rest of the run.
void TForm3::fill_file_list() {
  // Set before reading, so an unreadable folder is not retried. Errors go into error codes: a
  // failing iterator ends the loop, and an entry whose type cannot be read counts as no regular
  // file.
  listed_ = true;
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = text_of_path(entry.path().filename());
    std::error_code kind_error;
    // The length test excludes a file named just ".sec". For example, "a.sec" (5 bytes) is listed.
    if (entry.is_regular_file(kind_error) && name.size() > 4 && name.ends_with(".sec")) names.push_back(name);
  }
  // Sorted bytewise, since the order of directory entries is unspecified.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(to_qstring(name), PassFile);
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));  // the name exactly as on disk
  }
}

void TForm3::FormShow() {
  if (!listed_) fill_file_list();
  // With no ".sec" files the list is disabled rather than left empty and clickable.
  PassFile->setEnabled(PassFile->count() > 0);
  Label3->setText(to_qstring(owner_));
  Edit1->setFocus();
}

// The typed text is wiped when this method returns. An empty box still yields a passphrase, and
// Edit1 is cleared before the dialog closes.
void TForm3::BitBtn1Click() {
  std::string typed = to_bytes(Edit1->text());
  const WipedOnExit wipe_typed(typed);
  answer_.passphrase.emplace(typed);
  clear_secret(*Edit1);
  accept();
}

void TForm3::WMClick() {
  Edit1->setEchoMode(Edit1->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

// Fills both answer_.file_line and Edit1 but keeps the dialog open. The line becomes the
// passphrase only when "&Check" is pressed, and a later double click replaces file_line.
void TForm3::PassFileDblClick() {
  const QListWidgetItem* item = PassFile->currentItem();
  // A double click that leaves no current item does nothing.
  if (item == nullptr) return;
  const std::filesystem::path file = folder_ / path_of_text(item->data(Qt::UserRole).toByteArray().toStdString());
  std::optional<std::string> line = read_first_line(file, kMaxKeyFileLine);
  if (!line) throw EInOutError("The first line of " + text_of_path(file) + " is longer than 64 KiB: not a passphrase file");
  const WipedOnExit wipe_line(*line);
  answer_.file_line.emplace(*line);
  set_secret(*Edit1, to_qstring(*line));
}

}  // namespace kestrel::app
