// The shell seam on Qt: QMessageBox, QFileDialog, QColorDialog, QClipboard, QDesktopServices.
#pragma once
#include "shell.h"

#include <memory>

namespace kestrel::app {

// The box behind every message box of the program, before it is run. Its text shows as plain
// text: it quotes owner names, file names and error texts, which must never be read as markup.
std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons);

class QtShell final : public Shell {
 public:
  void information_box(QWidget* parent, const QString& title, const QString& text) override;
  QMessageBox::StandardButton question_box(QWidget* parent, const QString& title, const QString& text,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override;
  QString open_file_name(QWidget* parent, const FileDialogOptions& options) override;
  QStringList open_file_names(QWidget* parent, const FileDialogOptions& options) override;
  QString save_file_name(QWidget* parent, const FileDialogOptions& options) override;
  std::optional<QColor> choose_color(QWidget* parent, const QColor& initial) override;
  QString clipboard_text() override;
  void set_clipboard_text(const QString& text) override;
  void beep() override;
  void open_document(QWidget* parent, const QString& path) override;
  void set_busy_cursor(bool busy) override;

 protected:
  QMessageBox::StandardButton show_error_box(QWidget* parent, const QString& text,
                                             QMessageBox::StandardButtons buttons) override;
};

}  // namespace kestrel::app
