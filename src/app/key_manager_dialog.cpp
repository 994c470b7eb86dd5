// TForm8, the key manager dialog: import, export and delete through the core, and both lists kept in step.
#include "key_manager_dialog.h"

#include "default_handler.h"
#include "keys/key_manager.h"
#include "qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::app {
namespace {

// Makes one flat tool button for the Action group; the object name lets it be found by name, and
// the hint becomes its tooltip.
QToolButton* action_button(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

}  // namespace

// Builds the list on the left and the four action buttons on the right; each click reaches its
// handler through connect_guarded with the same shell_ that the handlers use for their message
// boxes.
TForm8::TForm8(Shell& shell, std::filesystem::path folder, std::function<void()> keys_changed, QWidget* parent)
    : QDialog(parent), shell_(shell), folder_(std::move(folder)), keys_changed_(std::move(keys_changed)) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("Key Manager"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* list_group = new QGroupBox(QStringLiteral("Public key list"), this);
  KeyList = new QListWidget(list_group);
  KeyList->setObjectName(QStringLiteral("KeyList"));
  (new QVBoxLayout(list_group))->addWidget(KeyList);
  auto* actions = new QGroupBox(QStringLiteral("Action"), this);
  SpeedButton1 = action_button("SpeedButton1", QStringLiteral("Add"), QStringLiteral("Add recipient public key"), actions);
  SpeedButton2 = action_button("SpeedButton2", QStringLiteral("Export"),
                               QStringLiteral("Export recipient public key to file"), actions);
  SpeedButton3 = action_button("SpeedButton3", QStringLiteral("Delete"),
                               QStringLiteral("Delete recipient public key"), actions);
  SpeedButton4 = action_button("SpeedButton4", QStringLiteral("Close"), QStringLiteral("Close Key Manager"), actions);
  auto* action_layout = new QVBoxLayout(actions);
  for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) action_layout->addWidget(button);
  action_layout->addStretch();
  auto* layout = new QHBoxLayout(this);
  // Stretch factor 1 gives any extra width to the list, while the action column keeps its own
  // width.
  layout->addWidget(list_group, 1);
  layout->addWidget(actions);

  connect_guarded(SpeedButton1, &QToolButton::clicked, this, shell_, &TForm8::SpeedButton1Click);
  connect_guarded(SpeedButton2, &QToolButton::clicked, this, shell_, &TForm8::SpeedButton2Click);
  connect_guarded(SpeedButton3, &QToolButton::clicked, this, shell_, &TForm8::SpeedButton3Click);
  connect_guarded(SpeedButton4, &QToolButton::clicked, this, shell_, &TForm8::SpeedButton4Click);
}

void TForm8::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show that the program requested refills the list, so each opening rereads the database;
  // a spontaneous show from the window system, such as a restore, leaves the list alone.
  if (!event->spontaneous()) run_guarded(shell_, this, [this] { FormShow(); });
}

void TForm8::FormShow() { fill_key_list(); }

// Names stay in the order ListOwners gives them, unsorted, because a row number is passed to the
// core as the position of a database line.
void TForm8::fill_key_list() {
  std::vector<std::string> owners;
  TKeyDB(database()).ListOwners(owners, false);
  KeyList->clear();
  for (const std::string& owner : owners) KeyList->addItem(to_qstring(owner));
  // No row is current either, so that taking the focus does not mark the first one.
  KeyList->setCurrentIndex(QModelIndex());
}

// Export and delete act only on the row the user selected, the one shown highlighted. A row
// that is merely current (with a selection cleared by Ctrl+click, say) is no choice.
int TForm8::selected_position() const {
  // Returns -1 when nothing is selected, which export and delete turn into the "no key selected"
  // error.
  const QList<QListWidgetItem*> selected = KeyList->selectedItems();
  return selected.isEmpty() ? -1 : KeyList->row(selected.first());
}

// The caller's recipient list is refreshed first, then this one; both are read again from the same
// file.
void TForm8::refresh_lists() {
  if (keys_changed_) keys_changed_();
  fill_key_list();
}

// Add: an empty file name means the dialog was cancelled and nothing changes. A refusal from the
// core shows its text and leaves both lists as they were. Success refreshes both lists, beeps and
// shows the core's message.
void TForm8::SpeedButton1Click() {
  FileDialogOptions options;
  options.title = QStringLiteral("Select public key file");
  options.filter = QStringLiteral("Public Key (*.key)");
  options.initial_folder = from_path(folder_);
  const QString chosen = shell_.open_file_name(this, options);
  if (chosen.isEmpty()) return;
  const KeyOutcome added = add_public_key(database(), to_path(chosen));
  if (!added.ok()) {
    shell_.error_box(this, QString::fromLatin1(added.refusal));
    return;
  }
  refresh_lists();
  shell_.beep();
  shell_.information_box(this, windowTitle(), to_qstring(added.message));
}

// Export needs a selected row and a Yes answer; the core then writes the key file into the working
// folder.
void TForm8::SpeedButton2Click() {
  const int position = selected_position();
  if (position < 0) {
    shell_.error_box(this, QString::fromLatin1(kNoKeySelected), QMessageBox::Yes);
    return;
  }
  if (shell_.question_box(this, windowTitle(), QStringLiteral("Export selected key to file?")) != QMessageBox::Yes)
    return;
  const KeyOutcome exported = export_public_key(database(), position, folder_);
  if (!exported.ok()) {
    shell_.error_box(this, QString::fromLatin1(exported.refusal));
    return;
  }
  shell_.information_box(this, windowTitle(), QString::fromLatin1(kKeyExported));
}

void TForm8::SpeedButton3Click() {
  const int position = selected_position();
  if (position < 0) {
    shell_.error_box(this, QString::fromLatin1(kNoKeySelected), QMessageBox::Yes);
    return;
  }
  if (shell_.question_box(this, windowTitle(), QStringLiteral("Delete selected public key from base?")) !=
      QMessageBox::Yes)
    return;
  // Both lists follow the file even when the rewrite failed.
  KeyOutcome deleted;
  // If the core throws, both lists are refreshed and the same exception is rethrown to whatever
  // runs this handler. A refusal that the core returns instead is shown only after the refresh.
  try {
    deleted = delete_public_key(database(), position);
  } catch (...) {
    refresh_lists();
    throw;
  }
  refresh_lists();
  if (!deleted.ok()) shell_.error_box(this, QString::fromLatin1(deleted.refusal), QMessageBox::Yes);
}

void TForm8::SpeedButton4Click() { close(); }

}  // namespace kestrel::app
