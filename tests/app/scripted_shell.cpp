/*
 * Implements the test shell by first appending one line of text to calls for each call, then
 * answering from the queue that matches it. Question boxes and error boxes with a choice take from
 * answers, open and save dialogs share file_names, multi-select dialogs take from file_name_lists
 * and the colour dialog takes from colours. An empty queue adds a gtest failure without stopping
 * the test and returns a cancel-like value (No, Cancel, "", an empty list or nullopt), so the code
 * under test still goes on. The clipboard is a plain field that set writes and get returns.
 */
#include "scripted_shell.h"

#include <gtest/gtest.h>

namespace kestrel::app::testing {
namespace {

// Joins title, filter, initial folder and default suffix with " | "; the proposed name is added
// only when non-empty. For example, title "Save", filter "*.txt", folder "/w" and suffix "txt"
// give "Save | *.txt | /w | txt".
QString describe(const FileDialogOptions& o) {
  return o.title + " | " + o.filter + " | " + o.initial_folder + " | " + o.default_suffix +
         (o.proposed_name.isEmpty() ? QString() : " | " + o.proposed_name);
}

// NoIcon breaks out to the final return, which also answers any icon value not listed.
QString icon_name(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Question:
      return "question icon";
    case QMessageBox::Information:
      return "information icon";
    case QMessageBox::Warning:
      return "warning icon";
    case QMessageBox::Critical:
      return "error icon";
    case QMessageBox::NoIcon:
      break;
  }
  return "no icon";
}

// Names come out in the fixed order OK, Yes, No, Cancel whatever order the flags were combined in,
// and other buttons are dropped: Yes|No gives "Yes/No", as in kCloseQuestion.
QString button_names(QMessageBox::StandardButtons buttons) {
  QStringList names;
  if (buttons & QMessageBox::Ok) names += "OK";
  if (buttons & QMessageBox::Yes) names += "Yes";
  if (buttons & QMessageBox::No) names += "No";
  if (buttons & QMessageBox::Cancel) names += "Cancel";
  return names.join('/');
}

}  // namespace

void ScriptedShell::record(const QString& call) { calls.push_back(call.toStdString()); }

// ADD_FAILURE marks the test failed but returns here, so the caller gets otherwise and the code
// under test keeps running to its end.
QMessageBox::StandardButton ScriptedShell::next_answer(const char* dialog, QMessageBox::StandardButton otherwise) {
  if (answers.empty()) {
    ADD_FAILURE() << "no answer queued for " << dialog;
    return otherwise;
  }
  const QMessageBox::StandardButton answer = answers.front();
  answers.pop_front();
  return answer;
}

QMessageBox::StandardButton ScriptedShell::show_error_box(QWidget*, const QString& text,
                                                          QMessageBox::StandardButtons buttons) {
  // Only an exact OK-only set counts as a plain error: it is recorded without a button list and
  // answered Ok without using the answers queue. Ok|Cancel is a choice and takes an answer.
  if (buttons == QMessageBox::Ok) {
    record("error: " + text);
    return QMessageBox::Ok;
  }
  record("error: " + text + " [" + button_names(buttons) + "]");
  return next_answer("error box", QMessageBox::Cancel);
}

void ScriptedShell::information_box(QWidget*, const QString& title, const QString& text) {
  record("information: " + title + " | " + text);
}

QMessageBox::StandardButton ScriptedShell::question_box(QWidget*, const QString& title, const QString& text,
                                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  record("question: " + title + " | " + text + " [" + icon_name(icon) + ", " + button_names(buttons) + "]");
  return next_answer("question box", QMessageBox::No);
}

QString ScriptedShell::open_file_name(QWidget*, const FileDialogOptions& options) {
  record("open: " + describe(options));
  // An empty queue returns "", the same value a queued "" uses to cancel, but also fails the test.
  if (file_names.empty()) {
    ADD_FAILURE() << "no file name queued for the open dialog";
    return {};
  }
  QString name = file_names.front();
  file_names.pop_front();
  return name;
}

QStringList ScriptedShell::open_file_names(QWidget*, const FileDialogOptions& options) {
  record("open many: " + describe(options));
  if (file_name_lists.empty()) {
    ADD_FAILURE() << "no file names queued for the open dialog";
    return {};
  }
  QStringList names = file_name_lists.front();
  file_name_lists.pop_front();
  return names;
}

QString ScriptedShell::save_file_name(QWidget*, const FileDialogOptions& options) {
  record("save: " + describe(options));
  // Save shares file_names with open, so a test queues the names in the order the dialogs appear.
  if (file_names.empty()) {
    ADD_FAILURE() << "no file name queued for the save dialog";
    return {};
  }
  QString name = file_names.front();
  file_names.pop_front();
  return name;
}

std::optional<QColor> ScriptedShell::choose_color(QWidget*, const QColor& initial) {
  // QColor::name gives the "#rrggbb" form, so the recorded line shows the colour the dialog starts
  // from.
  record("colour: " + initial.name());
  if (colours.empty()) {
    ADD_FAILURE() << "no colour queued for the colour dialog";
    return std::nullopt;
  }
  std::optional<QColor> colour = colours.front();
  colours.pop_front();
  return colour;
}

QString ScriptedShell::clipboard_text() {
  record("clipboard get");
  return clipboard;
}

void ScriptedShell::set_clipboard_text(const QString& text) {
  record("clipboard set: " + text);
  clipboard = text;
}

void ScriptedShell::beep() { record("beep"); }

void ScriptedShell::open_document(QWidget*, const QString& path) { record("open document: " + path); }

void ScriptedShell::set_busy_cursor(bool busy) { record(busy ? "busy cursor on" : "busy cursor off"); }

}  // namespace kestrel::app::testing
