// TForm1, the main window: the commands that open its dialogs, and what it keeps of what they
// return. Files dropped onto the window go to the file encryption dialog.
#include "main_window.h"

#include "about_window.h"
#include "file_decrypt_dialog.h"
#include "file_encrypt_dialog.h"
#include "file_locations.h"
#include "key_creation_dialog.h"
#include "key_manager_dialog.h"
#include "message_pattern_dialog.h"
#include "secret_text.h"
#include "signature_dialog.h"
#include "splash_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPlainTextEdit>

namespace kestrel::app {

void TForm1::set_dialogs(const Dialogs& dialogs) {
  dialogs_ = dialogs;
  setAcceptDrops(dialogs_.file_encrypt != nullptr);
  // The message field takes dropped text itself; dropped files go to the encryption dialog.
  Memo1->viewport()->installEventFilter(this);
}

void TForm1::Insertpattern1Click() {
  if (dialogs_.message_pattern == nullptr) return;
  if (const std::optional<std::vector<std::string>> heading = dialogs_.message_pattern->ask())
    set_message_lines(*heading);
}

void TForm1::InfoBClick() {
  if (dialogs_.about != nullptr) dialogs_.about->exec();
}

void TForm1::KeysClick() {
  if (dialogs_.key_creation == nullptr) return;
  const TForm2::Answer made = dialogs_.key_creation->ask();
  // A random passphrase is kept even when no key was made: its ".sec" file exists already.
  if (made.random_passphrase) keep_secret(RandomPassPhrase, *made.random_passphrase);
  if (!made.public_key.empty()) PublicKeyText = made.public_key;
}

void TForm1::KeyManClick() {
  if (dialogs_.key_manager != nullptr) dialogs_.key_manager->exec();
}

void TForm1::Encrypt2Click() {
  if (dialogs_.file_encrypt != nullptr) dialogs_.file_encrypt->exec();
}

void TForm1::Decrypt2Click() {
  if (dialogs_.file_decrypt != nullptr) dialogs_.file_decrypt->exec();
}

void TForm1::open_signature_dialog() {
  if (dialogs_.signature == nullptr) return;
  const std::optional<TForm9::Answer> signer = dialogs_.signature->ask();
  if (!signer) return;
  keep_secret(SecretPassPhrase, signer->password);
  OwnerName = signer->owner;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (dialogs_.file_encrypt != nullptr && !dropped_local_files(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = dropped_local_files(event->mimeData());
  if (dialogs_.file_encrypt == nullptr || paths.isEmpty()) return;
  event->acceptProposedAction();
  dialogs_.file_encrypt->add_files(paths);
  // Opened once the drop has completed, so that the drag source is not kept waiting.
  QMetaObject::invokeMethod(this, [this] { Encrypt2Click(); }, Qt::QueuedConnection);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport() && dialogs_.file_encrypt != nullptr) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!dropped_local_files(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!dropped_local_files(drop->mimeData()).isEmpty()) {
        dropEvent(drop);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kestrel::app
