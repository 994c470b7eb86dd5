/*
 * Implements the Qt side of the shell seam: message boxes, file and colour choosers, the
 * clipboard, the beep, opening documents and the busy cursor. Every box is built by
 * make_message_box and run modally by run_box, which turns the result of exec back into the button
 * pressed. The three file-name calls share run_file_dialog and differ only in accept mode and file
 * mode. A cancelled chooser gives an empty name, an empty list or nullopt, never an error.
 */
#include "qt_shell.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace kestrel::app {
namespace {

// For standard buttons, exec returns the pressed button's value, so the cast gives it back. The
// temporary unique_ptr deletes the box once the statement ends.
QMessageBox::StandardButton run_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  return static_cast<QMessageBox::StandardButton>(make_message_box(parent, icon, title, text, buttons)->exec());
}

// The default suffix is added only when the chosen name has none. An empty proposed name leaves
// the dialog's own selection alone.
void configure(QFileDialog& dialog, const FileDialogOptions& options) {
  dialog.setWindowTitle(options.title);
  dialog.setNameFilter(options.filter);
  dialog.setDirectory(options.initial_folder);
  dialog.setDefaultSuffix(options.default_suffix);
  if (!options.proposed_name.isEmpty()) dialog.selectFile(options.proposed_name);
}

QStringList run_file_dialog(QWidget* parent, const FileDialogOptions& options, QFileDialog::AcceptMode mode,
                            QFileDialog::FileMode file_mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(file_mode);
  configure(dialog, options);
  // Cancelling, by button or by closing the window, gives an empty list.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace

std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons) {
  // The box is built with an empty text so that plain format is set before any text arrives.
  auto box = std::make_unique<QMessageBox>(icon, title, QString(), buttons, parent);
  box->setTextFormat(Qt::PlainText);  // before the text, so that it is never laid out as markup
  box->setText(text);
  return box;
}

QMessageBox::StandardButton QtShell::show_error_box(QWidget* parent, const QString& text,
                                                    QMessageBox::StandardButtons buttons) {
  // The icon and the title "Error" are fixed; the caller's buttons set which answers can come
  // back.
  return run_box(parent, QMessageBox::Critical, QStringLiteral("Error"), text, buttons);
}

void QtShell::information_box(QWidget* parent, const QString& title, const QString& text) {
  run_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

QMessageBox::StandardButton QtShell::question_box(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  return run_box(parent, icon, title, text, buttons);
}

QString QtShell::open_file_name(QWidget* parent, const FileDialogOptions& options) {
  const QStringList files = run_file_dialog(parent, options, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  // Gives an empty string on cancel, so callers test isEmpty rather than a flag.
  return files.isEmpty() ? QString() : files.first();
}

QStringList QtShell::open_file_names(QWidget* parent, const FileDialogOptions& options) {
  return run_file_dialog(parent, options, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString QtShell::save_file_name(QWidget* parent, const FileDialogOptions& options) {
  const QStringList files = run_file_dialog(parent, options, QFileDialog::AcceptSave, QFileDialog::AnyFile);
  return files.isEmpty() ? QString() : files.first();
}

std::optional<QColor> QtShell::choose_color(QWidget* parent, const QColor& initial) {
  // getColor returns an invalid colour when cancelled, and that is mapped to nullopt.
  const QColor colour = QColorDialog::getColor(initial, parent);
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

QString QtShell::clipboard_text() { return QGuiApplication::clipboard()->text(); }

void QtShell::set_clipboard_text(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void QtShell::beep() { QApplication::beep(); }

void QtShell::open_document(QWidget*, const QString& path) {
  // A missing document shows nothing (a desktop opener would report it in a box of its own).
  const QString absolute = QDir::current().absoluteFilePath(path);
  if (!QFileInfo::exists(absolute)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

// Override cursors stack in Qt, so each call with true must be matched by one with false, or the
// wait cursor stays.
void QtShell::set_busy_cursor(bool busy) {
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace kestrel::app
