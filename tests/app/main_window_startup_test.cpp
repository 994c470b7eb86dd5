// Start-up steps, the recipient list, the floppy refusal, the title clock and the close
// confirmation of the main window.
#include "main_window_fixture.h"
#include "title_clock.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

QStringList items(const QComboBox& box) {
  QStringList result;
  for (int i = 0; i < box.count(); ++i) result += box.itemText(i);
  return result;
}

const std::string kCloseQuestion =
    "question: Confirm close Kestrelcode | Message text not save. Close Kestrelcode ? [question icon, Yes/No]";

TEST_F(Form1Test, ShowingTheWindowRunsTheStartUpStepsOnce) {
  write_file("PublicKeys.db", "zed;k;\r\n  Bob ;k;\r\nalice;k;True\r\n\r\nCarol\r\n");
  int splashes = 0;
  form->set_splash([&] {
    ++splashes;
    EXPECT_EQ(form->KeyBox->count(), 0);  // the rest waits for the splash
  });
  show_window();
  EXPECT_EQ(splashes, 1);
  // Trimmed owners, sorted ignoring case; the empty line and the line without ";" give empty
  // owners, which stay in the list.
  EXPECT_EQ(items(*form->KeyBox), (QStringList{"", "", "alice", "Bob", "zed"}));
  EXPECT_EQ(form->KeyBox->currentIndex(), -1);  // no recipient chosen for the user
  EXPECT_EQ(form->Status->text(), "Idle...");
  EXPECT_EQ(form->StartDir, "/home/user/messages");
  EXPECT_TRUE(form->windowTitle().startsWith("Kestrelcode v1.8 - "));
  EXPECT_EQ(form->focusWidget(), form->Memo1);
  EXPECT_TRUE(shell.calls.empty());

  form->hide();
  show_window();
  EXPECT_EQ(splashes, 1);
}

TEST_F(Form1Test, RecipientListIsEmptyWithoutADatabase) {
  form->KeyBox->addItem("stale");
  form->FormShow();
  EXPECT_EQ(form->KeyBox->count(), 0);

  write_file("PublicKeys.db", "");
  form->RefillKeyBox();
  EXPECT_EQ(form->KeyBox->count(), 0);
}

TEST_F(Form1Test, WorkingDirectoryOnDriveAOrBIsRefused) {
  struct Case {
    const char* directory;
    bool refused;
  };
  for (const Case& c : {Case{"A:\\", true}, Case{"B:\\messages", true}, Case{"a:\\", false}, Case{"b:\\", false},
                        Case{"C:\\Kestrelcode", false}, Case{"/home/ann", false}, Case{"", false}}) {
    SCOPED_TRACE(c.directory);
    shell.calls.clear();
    form = std::make_unique<TForm1>(shell);
    form->set_working_directory_source([&] { return std::string(c.directory); });
    show_window();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->StartDir, c.directory);
    EXPECT_EQ(form->isVisible(), !c.refused);
    const Calls refusal{"beep", "error: This program can not work with flexible disks!"};
    EXPECT_EQ(shell.calls, c.refused ? refusal : Calls{});
  }
}

TEST_F(Form1Test, ClosingAsksOnlyWhileTheMessageIsModified) {
  show_window();
  EXPECT_TRUE(form->close());  // nothing typed: no question
  EXPECT_TRUE(shell.calls.empty());

  show_window();
  type(form->Memo1, "unsaved");
  shell.answers = {QMessageBox::No, QMessageBox::Yes};
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->close());
  EXPECT_EQ(shell.calls, (Calls{kCloseQuestion, kCloseQuestion}));
}

TEST_F(Form1Test, SaveThenCloseClosesButSaveTypeCloseAsks) {
  show_window();
  type(form->Memo1, "text");
  shell.file_names = {file_name("saved.txt")};
  form->SaveClick();
  EXPECT_TRUE(form->FormCloseQuery());

  type(form->Memo1, " more");
  shell.answers = {QMessageBox::No};
  shell.calls.clear();
  form->ExitB->click();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(shell.calls, Calls{kCloseQuestion});
}

TEST_F(Form1Test, LoadedAndClearedFieldsCloseWithoutAQuestionButPastedTextAsks) {
  write_file("in.txt", "loaded\r\n");
  shell.file_names = {file_name("in.txt")};
  form->LoadClick();
  EXPECT_TRUE(form->FormCloseQuery());
  form->ClearMesClick();
  EXPECT_TRUE(form->FormCloseQuery());
  shell.clipboard = "pasted";
  form->PasteClick();
  shell.answers = {QMessageBox::No};
  EXPECT_FALSE(form->FormCloseQuery());
}

TEST_F(Form1Test, TimerTickSetsTheTitleClock) {
  form->setWindowTitle("");
  form->TimerTimer();
  EXPECT_TRUE(form->windowTitle().startsWith("Kestrelcode v1.8 - ")) << form->windowTitle().toStdString();
}

TEST(TitleClock, ShowsTitleDateAndTimeWithSecondsInTheLocalesFormat) {
  const QDateTime at(QDate(2026, 12, 12), QTime(22, 5, 9));
  EXPECT_EQ(title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::German, QLocale::Germany)).toStdString(),
            "Kestrelcode v1.8 - 12.12.26 22:05:09");
  EXPECT_EQ(title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::English, QLocale::UnitedKingdom)).toStdString(),
            "Kestrelcode v1.8 - 12/12/2026 22:05:09");
  // A twelve-hour locale gains seconds between the minutes and the day period (whose space
  // differs between locale data versions).
  const QString us = title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(us.startsWith("Kestrelcode v1.8 - 12/12/26 10:05:09")) << us.toStdString();
  EXPECT_TRUE(us.endsWith("PM")) << us.toStdString();
}

}  // namespace
}  // namespace kestrel::app::testing
