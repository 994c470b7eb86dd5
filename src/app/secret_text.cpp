#include "secret_text.h"

#include <QLineEdit>

namespace kestrel::app {

void wipe(QString& text) noexcept {
  if (!text.isDetached()) {
    text = QString();
    return;
  }
  QString::DataPointer& block = text.data_ptr();
  char16_t* const start = block.data() - block.freeSpaceAtBegin();
  secure_wipe(start, static_cast<std::size_t>(block.constAllocatedCapacity()) * sizeof(char16_t));
  text.resize(0);  // keeps the block: nobody else holds it
}

void clear_secret(QLineEdit& edit) {
  QString held = edit.text();  // shares the edit's characters
  edit.setText(QString());
  wipe(held);
}

void set_secret(QLineEdit& edit, const QString& text) {
  clear_secret(edit);
  edit.setText(text);
}

}  // namespace kestrel::app
