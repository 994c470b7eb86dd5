// A main window driven offscreen through the scripted shell, in a fresh temporary working
// directory (where "PublicKeys.db" is looked for).
#pragma once
#include "main_window.h"
#include "scripted_shell.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kestrel::app::testing {

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_directory_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("kestrel_app_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    form = std::make_unique<TForm1>(shell);
    form->set_working_directory_source([] { return std::string("/home/user/messages"); });
  }

  void TearDown() override {
    form.reset();
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
    EXPECT_TRUE(shell.answers.empty()) << "answers left unused";
    EXPECT_TRUE(shell.file_names.empty()) << "file names left unused";
    EXPECT_TRUE(shell.colours.empty()) << "colours left unused";
  }

  // Shows the window and lets its start-up steps run.
  void show_window() {
    form->show();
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

  std::filesystem::path path(const std::string& name) const { return directory_ / name; }
  QString file_name(const std::string& name) const { return QString::fromStdString(path(name).string()); }

  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  ScriptedShell shell;
  std::unique_ptr<TForm1> form;

 private:
  std::filesystem::path previous_directory_;
  std::filesystem::path directory_;
};

}  // namespace kestrel::app::testing
