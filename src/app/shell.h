// The shell seam: every modal box, file and colour dialog, clipboard access, beep, "open
// document" call and busy cursor of the windows goes through this interface. The program uses
// QtShell; tests drive the windows offscreen with a scripted shell that answers from a queue
// and records every call with its exact texts.
#pragma once
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kestrel::app {

struct FileDialogOptions {
  QString title;
  QString filter;          // Qt filter syntax, e.g. "Text file (*.txt)"
  QString initial_folder;
  QString default_suffix;  // without the dot; added when the user types a name without one
  QString proposed_name;   // the file name offered at first (save dialogs)
};

class Shell {
 public:
  virtual ~Shell() = default;

  // A refusal: a beep, then a modal error box with the text; returns the button pressed.
  QMessageBox::StandardButton error_box(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    beep();
    return show_error_box(parent, text, buttons);
  }

  virtual void information_box(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual QMessageBox::StandardButton question_box(
      QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon = QMessageBox::Question,
      QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No) = 0;

  // File dialogs return an empty name (list) when the user cancels.
  virtual QString open_file_name(QWidget* parent, const FileDialogOptions& options) = 0;
  virtual QStringList open_file_names(QWidget* parent, const FileDialogOptions& options) = 0;
  virtual QString save_file_name(QWidget* parent, const FileDialogOptions& options) = 0;

  // Any colour may be chosen; nothing when the user cancels.
  virtual std::optional<QColor> choose_color(QWidget* parent, const QColor& initial) = 0;

  virtual QString clipboard_text() = 0;
  virtual void set_clipboard_text(const QString& text) = 0;

  virtual void beep() = 0;

  // Opens a document with the desktop's default action; the outcome is ignored.
  virtual void open_document(QWidget* parent, const QString& path) = 0;

  virtual void set_busy_cursor(bool busy) = 0;

 protected:
  virtual QMessageBox::StandardButton show_error_box(QWidget* parent, const QString& text,
                                                     QMessageBox::StandardButtons buttons) = 0;
};

// The busy cursor for the lifetime of a scope, on every way out of it.
class BusyCursor {
 public:
  explicit BusyCursor(Shell& shell) : shell_(shell) { shell_.set_busy_cursor(true); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { shell_.set_busy_cursor(false); }

 private:
  Shell& shell_;
};

}  // namespace kestrel::app
