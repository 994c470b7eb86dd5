// Start-up steps, the recipient list, the floppy refusal, the title clock and the close
// confirmation of the main window.
#include "main_window_fixture.h"
#include "splash_window.h"
#include "title_clock.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

// Collects the texts in index order, so comparing with an expected list checks the sort order as
// well as the contents.
QStringList items(const QComboBox& box) {
  QStringList result;
  for (int i = 0; i < box.count(); ++i) result += box.itemText(i);
  return result;
}

// The exact line the scripted shell records for the close confirmation: title, text, then icon and
// buttons in brackets.
const std::string kCloseQuestion =
    "question: Confirm close Kestrelcode | Message text not save. Close Kestrelcode ? [question icon, Yes/No]";

// The splash is answered from inside its own show: the key box is still empty then, which shows
// the other steps wait for it. Its timer handler ends it, and the QPointer going null shows the
// splash object was destroyed.
TEST_F(MainWindowTest, ShowingTheWindowRunsTheStartUpStepsOnce) {
  write_file("PublicKeys.db", "zed;k;\r\n  Bob ;k;\r\nalice;k;True\r\n\r\nCarol\r\n");
  int splashes = 0;
  QPointer<TForm10> splash = new TForm10(window.get());
  TForm1::Dialogs dialogs;
  dialogs.splash = splash;
  window->set_dialogs(dialogs);
  WhenShown answer(splash, [&] {
    ++splashes;
    EXPECT_EQ(window->KeyBox->count(), 0);  // the rest waits for the splash
    splash->TimerTimer();
  });
  show_window();
  EXPECT_EQ(splashes, 1);
  EXPECT_TRUE(splash.isNull());
  // Trimmed owners, sorted ignoring case; the empty line and the line without ";" give empty
  // owners, which stay in the list.
  EXPECT_EQ(items(*window->KeyBox), (QStringList{"", "", "alice", "Bob", "zed"}));
  EXPECT_EQ(window->KeyBox->currentIndex(), -1);  // no recipient chosen for the user
  EXPECT_EQ(window->Status->text(), "Idle...");
  // StartDir is taken from the fixture's working folder.
  EXPECT_EQ(window->StartDir, working_folder().string());
  EXPECT_TRUE(window->windowTitle().startsWith("Kestrelcode v1.8 - "));
  EXPECT_EQ(window->focusWidget(), window->Memo1);
  // Start-up makes no shell call: no beep, box or dialog.
  EXPECT_TRUE(shell.calls.empty());

  // Hiding and showing again must not rerun the start-up: the counter stays at 1.
  window->hide();
  show_window();
  EXPECT_EQ(splashes, 1);
}

// FormShow drops stale items even when no database file exists. An empty file also gives no items,
// unlike the blank line in the earlier test, which gave an empty owner.
TEST_F(MainWindowTest, RecipientListIsEmptyWithoutADatabase) {
  window->KeyBox->addItem("stale");
  window->FormShow();
  EXPECT_EQ(window->KeyBox->count(), 0);

  write_file("PublicKeys.db", "");
  window->RefillKeyBox();
  EXPECT_EQ(window->KeyBox->count(), 0);
}

TEST_F(MainWindowTest, WorkingDirectoryOnDriveAOrBIsRefused) {
  struct Case {
    const char* directory;
    bool refused;
  };
  // Only the upper-case "A:\" and "B:\" prefixes are refused; lower-case drive letters, other
  // drives, POSIX paths and the empty string are all accepted.
  for (const Case& c : {Case{"A:\\", true}, Case{"B:\\messages", true}, Case{"a:\\", false}, Case{"b:\\", false},
                        Case{"C:\\Kestrelcode", false}, Case{"/home/ann", false}, Case{"", false}}) {
    SCOPED_TRACE(c.directory);
    shell.calls.clear();
    // A new window for each case, since the start directory is given when the window is built.
    window = std::make_unique<TForm1>(shell, c.directory);
    show_window();
    // Events are processed before the checks so the refusal's effect on visibility has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->StartDir, c.directory);
    EXPECT_EQ(window->isVisible(), !c.refused);
    const Calls refusal{"beep", "error: This program can not work with flexible disks!"};
    // A refusal records the beep before the error text, in that order.
    EXPECT_EQ(shell.calls, c.refused ? refusal : Calls{});
  }
}

TEST_F(MainWindowTest, ClosingAsksOnlyWhileTheMessageIsModified) {
  show_window();
  EXPECT_TRUE(window->close());  // nothing typed: no question
  EXPECT_TRUE(shell.calls.empty());

  show_window();
  type(window->Memo1, "unsaved");
  // Answers are used in order: the first close gets No and the window stays; the second gets Yes
  // and closes. Each close records the same question.
  shell.answers = {QMessageBox::No, QMessageBox::Yes};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->close());
  EXPECT_EQ(shell.calls, (Calls{kCloseQuestion, kCloseQuestion}));
}

// A save with a queued file name clears the modified state, so closing asks nothing; typing
// afterwards sets it again, and ExitB then asks, with No keeping the window open.
TEST_F(MainWindowTest, SaveThenCloseClosesButSaveTypeCloseAsks) {
  show_window();
  type(window->Memo1, "text");
  shell.file_names = {file_name("saved.txt")};
  window->SaveClick();
  EXPECT_TRUE(window->FormCloseQuery());

  type(window->Memo1, " more");
  shell.answers = {QMessageBox::No};
  // Clearing drops the save dialog's line, so only the question is compared.
  shell.calls.clear();
  window->ExitB->click();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(shell.calls, Calls{kCloseQuestion});
}

// Loading a file and clearing the message both leave the message unmodified; text pasted from the
// shell clipboard counts as a change and makes closing ask.
TEST_F(MainWindowTest, LoadedAndClearedFieldsCloseWithoutAQuestionButPastedTextAsks) {
  write_file("in.txt", "loaded\r\n");
  shell.file_names = {file_name("in.txt")};
  window->LoadClick();
  EXPECT_TRUE(window->FormCloseQuery());
  window->ClearMesClick();
  EXPECT_TRUE(window->FormCloseQuery());
  shell.clipboard = "pasted";
  window->PasteClick();
  shell.answers = {QMessageBox::No};
  EXPECT_FALSE(window->FormCloseQuery());
}

TEST_F(MainWindowTest, TimerTickSetsTheTitleClock) {
  // The title is cleared first, so the prefix afterwards can only come from the tick.
  window->setWindowTitle("");
  window->TimerTimer();
  EXPECT_TRUE(window->windowTitle().startsWith("Kestrelcode v1.8 - ")) << window->windowTitle().toStdString();
}

TEST(TitleClock, ShowsTitleDateAndTimeWithSecondsInTheLocalesFormat) {
  const QDateTime at(QDate(2026, 12, 12), QTime(22, 5, 9));
  // The German short format uses dots and a two-digit year, the UK one slashes and a four-digit
  // year; both are 24-hour and carry seconds.
  EXPECT_EQ(title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::German, QLocale::Germany)).toStdString(),
            "Kestrelcode v1.8 - 12.12.26 22:05:09");
  EXPECT_EQ(title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::English, QLocale::UnitedKingdom)).toStdString(),
            "Kestrelcode v1.8 - 12/12/2026 22:05:09");
  // A twelve-hour locale gains seconds between the minutes and the day period (whose space
  // differs between locale data versions).
  const QString us = title_clock_caption("Kestrelcode v1.8", at, QLocale(QLocale::English, QLocale::UnitedStates));
  // In the US format 22 o'clock becomes 10, and the seconds sit after the minutes.
  EXPECT_TRUE(us.startsWith("Kestrelcode v1.8 - 12/12/26 10:05:09")) << us.toStdString();
  EXPECT_TRUE(us.endsWith("PM")) << us.toStdString();
}

}  // namespace
}  // namespace kestrel::app::testing
