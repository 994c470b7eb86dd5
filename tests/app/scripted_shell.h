// The shell seam for tests: answers come from queues that a test fills beforehand, and every
// call is recorded as one line of text with its exact texts, in order.
#pragma once
#include "shell.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::app::testing {

class ScriptedShell final : public Shell {
 public:
  // Queued answers, taken front first. A dialog with nothing queued fails the test and is
  // answered as cancelled.
  std::deque<QMessageBox::StandardButton> answers;  // question boxes, error boxes with choices
  std::deque<QString> file_names;                   // open and save dialogs; "" cancels
  std::deque<QStringList> file_name_lists;          // multiple-selection dialogs
  std::deque<std::optional<QColor>> colours;        // colour dialog; nullopt cancels
  QString clipboard;

  // Every call, e.g. "beep", "error: Cannot open file x", "question: Title | Text".
  std::vector<std::string> calls;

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

 private:
  void record(const QString& call);
  QMessageBox::StandardButton next_answer(const char* dialog, QMessageBox::StandardButton otherwise);
};

}  // namespace kestrel::app::testing
