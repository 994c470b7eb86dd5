// A main window driven offscreen through the scripted shell, with a fresh working folder
// (where "PublicKeys.db", key and passphrase files are looked for). The process's current
// directory is another fresh folder: a flow that used it instead of the working folder would
// read or write there, and every test ends by checking that nothing moved the process away
// from it or left a file in it.
#pragma once
#include "main_window.h"
#include "scripted_shell.h"
#include "support/scratch_folder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace kestrel::app::testing {

// Runs an action once, as soon as the watched dialog is shown (inside its exec loop), for a
// dialog that a command opens only after events have been processed.
class WhenShown : public QObject {
 public:
  WhenShown(QWidget* dialog, std::function<void()> action) : action_(std::move(action)) { dialog->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && action_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, watched, std::exchange(action_, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::create_directories(working_folder());
    std::filesystem::create_directories(process_folder());
    std::filesystem::current_path(process_folder());
    window = std::make_unique<TForm1>(shell, working_folder());
  }

  void TearDown() override {
    window.reset();
    EXPECT_EQ(std::filesystem::current_path(), process_folder()) << "the process's directory was changed";
    EXPECT_TRUE(std::filesystem::is_empty(process_folder())) << "a file was written outside the working folder";
    std::filesystem::current_path(previous_directory_);
    EXPECT_TRUE(shell.answers.empty()) << "answers left unused";
    EXPECT_TRUE(shell.file_names.empty()) << "file names left unused";
    EXPECT_TRUE(shell.colours.empty()) << "colours left unused";
  }

  // Runs action once the next modal dialog's event loop is going.
  static void when_shown(QDialog* dialog, std::function<void()> action) {
    QTimer::singleShot(0, dialog, [dialog, action = std::move(action)] {
      EXPECT_TRUE(dialog->isVisible()) << "the dialog was not open";
      action();
    });
  }
  // Ends a modal showing that the steps of a test should have ended, so that a failing test
  // does not hang in it.
  static void close_if_open(QDialog* dialog) {
    if (!dialog->isVisible()) return;
    ADD_FAILURE() << dialog->windowTitle().toStdString() << " is still open";
    dialog->done(QDialog::Rejected);
  }

  // Shows the window and lets its start-up steps run.
  void show_window() {
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // Types text as key presses, one per character, as a keyboard or input method delivers it
  // (QTest::keyClicks knows ASCII only). A line feed is the Return key.
  static void type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString character = text.mid(i, length);
      i += length - 1;
      const bool line_end = character == QStringLiteral("\n");
      QKeyEvent press(QEvent::KeyPress, line_end ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                      line_end ? QStringLiteral("\r") : character);
      QCoreApplication::sendEvent(widget, &press);
    }
  }

  std::filesystem::path working_folder() const { return root_.path() / "work"; }
  std::filesystem::path process_folder() const { return root_.path() / "elsewhere"; }
  std::filesystem::path path(const std::string& name) const { return working_folder() / name; }
  QString file_name(const std::string& name) const { return QString::fromStdString(path(name).string()); }

  void write_file(const std::string& name, const std::string& bytes) const { test::write_file(path(name), bytes); }
  std::string read_file(const std::string& name) const { return test::read_file(path(name)); }

  ScriptedShell shell;
  std::unique_ptr<TForm1> window;

 private:
  std::filesystem::path previous_directory_;
  test::ScratchFolder root_{"app"};
};

}  // namespace kestrel::app::testing
