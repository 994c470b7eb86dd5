// The message pattern dialog, the splash window and the about window, driven offscreen through
// the scripted shell, opened from the main window's commands.
#include "about_window.h"
#include "help_document.h"
#include "main_window_fixture.h"
#include "message_pattern_dialog.h"
#include "splash_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <regex>

namespace kestrel::app::testing {
namespace {

using Lines = std::vector<std::string>;
using Calls = std::vector<std::string>;

// The field exactly as Apply leaves it for recipient Bob, sender Alice, an empty subject and the
// dating box unchecked: the empty subject becomes "None", the dating reads "unknown", and an empty
// line follows each header line.
const Lines kHeading = {
    "____________Kestrelcode_Message___________",
    "",
    "Message From    : Alice",
    "",
    "Message To      : Bob",
    "",
    "Message Subj    : None",
    "",
    "Message dating  : unknown",
    "",
    "_____________Begin Message Body____________",
};

// Builds on MainWindowTest's window and scripted shell and puts a pattern dialog into the window's
// dialog set. The about window is added only by tests that call make_about_window.
class ShellWindowsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The dialog is parented to the window. dialogs is handed to the window again after every
    // change, so the window sees the new member.
    dialogs.message_pattern = pattern_dialog = new TForm5(shell, window.get());
    window->set_dialogs(dialogs);
  }

  // The about window measures the processor for 0.4 s when it is made: only where needed.
  void make_about_window() {
    // Keeps the pointer both in the fixture and in dialogs, then passes the updated set to the
    // window, just as SetUp does.
    dialogs.about = about_window = new TForm4(window.get());
    window->set_dialogs(dialogs);
  }

  // Finds an action among the window's children by its object name; gives null if no child has
  // that name.
  QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

  // Sets the three line edits directly instead of typing into them. The date checkbox keeps
  // whatever state it had.
  void fill_pattern(const QString& recipient, const QString& sender, const QString& subject) {
    pattern_dialog->Rec->setText(recipient);
    pattern_dialog->Sen->setText(sender);
    pattern_dialog->Subj->setText(subject);
  }

  TForm1::Dialogs dialogs;
  TForm4* about_window = nullptr;
  TForm5* pattern_dialog = nullptr;
};

TEST_F(ShellWindowsTest, PatternDialogLooksAsDescribed) {
  EXPECT_EQ(pattern_dialog->windowTitle(), "Message pattern");
  EXPECT_EQ(pattern_dialog->GroupBox1->title(), "Information");
  EXPECT_EQ(pattern_dialog->CheckBox1->text(), "Insert current date and time");
  EXPECT_FALSE(pattern_dialog->CheckBox1->isChecked());
  EXPECT_EQ(pattern_dialog->BitBtn1->text(), "&Apply");
  EXPECT_EQ(pattern_dialog->BitBtn2->text(), "&Cancel");
  QStringList labels;
  // The labels are collected in the group box's child order, and the expected list fixes that
  // order.
  for (const QLabel* label : pattern_dialog->GroupBox1->findChildren<QLabel*>()) labels += label->text();
  EXPECT_EQ(labels, (QStringList{"Recipient", "Sender", "Subj"}));
}

// For each empty-name case the dialog must beep and report the error through the shell. The dialog
// stays open, and the message field keeps its text.
TEST_F(ShellWindowsTest, PatternRefusalsKeepTheDialogOpen) {
  struct Case {
    QString recipient, sender;
    std::string text;
  };
  const Case cases[] = {
      {"", "", "Not entered Recipient name!"},
      {"", "Alice", "Not entered Recipient name!"},
      {"Bob", "", "Not entered Sender name!"},
  };
  // A known field content, so the test can show that a refusal leaves the field untouched.
  window->set_message_lines({"kept"});
  for (const Case& c : cases) {
    // Cleared for each case, so the expected call list holds only the calls of that case.
    shell.calls.clear();
    fill_pattern(c.recipient, c.sender, "");
    // After the refused Apply the dialog is still visible, so Cancel is what closes it and lets
    // trigger return.
    when_shown(pattern_dialog, [this] {
      pattern_dialog->BitBtn1->click();
      EXPECT_TRUE(pattern_dialog->isVisible());
      pattern_dialog->BitBtn2->click();
    });
    action("Insertpattern1")->trigger();
    // The recipient is checked before the sender: the case with only a sender still reports the
    // missing recipient.
    EXPECT_EQ(shell.calls, (Calls{"beep", "error: " + c.text})) << c.text;
    EXPECT_EQ(window->message_lines(), Lines{"kept"});
    EXPECT_EQ(pattern_dialog->Subj->text(), "");  // a refusal comes before the subject rule
  }
}

TEST_F(ShellWindowsTest, ApplyReplacesTheFieldAndKeepsNoneForNextTime) {
  window->set_message_lines({"old text", "more"});
  fill_pattern("Bob", "Alice", "");
  when_shown(pattern_dialog, [this] { pattern_dialog->BitBtn1->click(); });
  // This showing is opened through the Patt button. The next one calls Insertpattern1Click
  // directly, and both reach the same dialog.
  window->Patt->click();
  EXPECT_FALSE(pattern_dialog->isVisible());
  EXPECT_EQ(pattern_dialog->result(), QDialog::Accepted);
  EXPECT_EQ(window->message_lines(), kHeading);
  // The "None" is written back into the subject edit, so the next showing starts with it.
  EXPECT_EQ(pattern_dialog->Subj->text(), "None");
  // A successful Apply makes no shell call: no beep and no message.
  EXPECT_TRUE(shell.calls.empty());

  // The next showing keeps the fields; names are used untrimmed, blanks count as a name.
  pattern_dialog->Rec->setText("   ");
  when_shown(pattern_dialog, [this] {
    EXPECT_EQ(pattern_dialog->Sen->text(), "Alice");
    pattern_dialog->BitBtn1->click();
  });
  window->Insertpattern1Click();
  // Index 4 is the "Message To" line. The three blanks follow ": " as typed, with no trimming.
  EXPECT_EQ(window->message_lines()[4], "Message To      :    ");
  EXPECT_EQ(window->message_lines()[6], "Message Subj    : None");
}

TEST_F(ShellWindowsTest, DatingUsesTheUsersDateAndTime) {
  fill_pattern("Bob", "Alice", "Keys");
  pattern_dialog->CheckBox1->setChecked(true);
  // Taken before the dialog opens; only its date part is compared below.
  const QDateTime before = QDateTime::currentDateTime();
  when_shown(pattern_dialog, [this] { pattern_dialog->BitBtn1->click(); });
  window->Insertpattern1Click();
  // The system locale's short date format, which the dating line is expected to use.
  const QString date = QLocale::system().toString(before.date(), QLocale::ShortFormat);
  const std::string line = window->message_lines()[8];
  // rfind with position 0 returns 0 only when the line starts with the label, then the date, then
  // " / ".
  EXPECT_EQ(line.rfind("Message dating  : " + date.toStdString() + " / ", 0), 0u) << line;
  // The time format depends on the locale, so only a loose shape is checked: one or two digits,
  // then two-digit groups separated by any character, such as "14:05:09".
  EXPECT_TRUE(std::regex_search(line, std::regex(" / .*[0-9]{1,2}.[0-9]{2}.[0-9]{2}"))) << line;
  // A subject that is not empty is kept exactly as typed.
  EXPECT_EQ(window->message_lines()[6], "Message Subj    : Keys");
}

TEST_F(ShellWindowsTest, CancelLeavesTheFieldAlone) {
  window->set_message_lines({"a message"});
  fill_pattern("Bob", "Alice", "");
  when_shown(pattern_dialog, [this] { pattern_dialog->BitBtn2->click(); });
  window->Insertpattern1Click();
  // result() holds the outcome of the last closing, here Rejected from Cancel.
  EXPECT_EQ(pattern_dialog->result(), QDialog::Rejected);
  EXPECT_EQ(window->message_lines(), Lines{"a message"});
  // Cancel does not apply the "None" rule to the subject.
  EXPECT_EQ(pattern_dialog->Subj->text(), "");
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ShellWindowsTest, SplashLooksAsDescribed) {
  // A QPointer turns null if the splash deletes itself, which the later tests depend on.
  QPointer<TForm10> splash = new TForm10(window.get());
  EXPECT_EQ(splash->size(), QSize(279, 169));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_TRUE(splash->Label1->font().bold());
  EXPECT_EQ(splash->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
  // Only these substrings are fixed; the rest of the label text may vary.
  EXPECT_TRUE(splash->Label1->text().contains("1.8"));
  EXPECT_TRUE(splash->Label1->text().contains("2000"));
  EXPECT_FALSE(splash->Image1->pixmap().isNull());
  EXPECT_FALSE(splash->Image2->pixmap().isNull());
  EXPECT_EQ(splash->Bevel1->frameShape(), QFrame::HLine);
  // The five seconds run from creation, not from showing.
  EXPECT_TRUE(splash->Timer->isActive());
  // 5000 ms, the five seconds.
  EXPECT_EQ(splash->Timer->interval(), 5000);
  delete splash;
}

// Closing the splash in any way releases it.
void expect_released(QPointer<TForm10>& splash) {
  // Runs pending deleteLater deletions, so a splash that closed and released itself is actually
  // destroyed before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A QPointer becomes null once the widget it tracks is destroyed.
  EXPECT_TRUE(splash.isNull());
}

TEST_F(ShellWindowsTest, SplashClosesOnTimerKeyOrClickOnAnyPart) {
  {
    QPointer<TForm10> splash = new TForm10(window.get());
    splash->show();
    // Calls the timer slot directly instead of waiting five seconds.
    splash->TimerTimer();
    expect_released(splash);
  }
  {
    QPointer<TForm10> splash = new TForm10(window.get());
    splash->show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(splash, &key);
    expect_released(splash);
  }
  // Five targets: the splash window itself and four of its child widgets, each tested on a new
  // splash.
  for (int part = 0; part < 5; ++part) {
    QPointer<TForm10> splash = new TForm10(window.get());
    splash->show();
    QWidget* const parts[] = {splash, splash->Image1, splash->Image2, splash->Bevel1, splash->Label1};
    QWidget* target = parts[part];
    // The local position (2, 2) inside the target, with the global position mapped from it.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &click);
    expect_released(splash);
  }
}

TEST_F(ShellWindowsTest, SplashShowsModallyOnceAtFirstShowing) {
  QPointer<TForm10> splash = new TForm10(window.get());
  int showings = 0;
  // The window gets a plain pointer. The test keeps the QPointer to see whether the splash
  // released itself.
  dialogs.splash = splash;
  window->set_dialogs(dialogs);
  // The space key closes the splash from inside its modal showing.
  when_shown(splash, [&splash, &showings] {
    ++showings;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(splash, &key);
  });
  // The first showing of the window runs the splash modally and returns after the splash has
  // closed.
  window->FormShow();
  EXPECT_EQ(showings, 1);
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(window->Status->text(), "Idle...");
  // The window must not show a released splash again, so showings stays at 1.
  window->FormShow();  // released: never shown again
  EXPECT_EQ(showings, 1);
}

TEST_F(ShellWindowsTest, AboutWindowShowsVersionAndTheMachinesFigures) {
  // Built only here, because constructing it measures the processor for 0.4 s.
  make_about_window();
  EXPECT_EQ(about_window->windowTitle(), "About Kestrelcode.");
  EXPECT_EQ(about_window->size(), QSize(425, 279));
  EXPECT_EQ(about_window->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(about_window->Label2->text(), "Version 1.8 from 09.12.2000");
  EXPECT_EQ(about_window->BitBtn1->text(), "OK");
  EXPECT_EQ(about_window->Panel1->frameShadow(), QFrame::Sunken);
  EXPECT_FALSE(about_window->Image1->pixmap().isNull());

  // The label texts captured while the window is shown, in the same order as the expected list
  // below.
  QStringList first_showing;
  when_shown(about_window, [this, &first_showing] {
    for (QLabel* label : {about_window->Label4, about_window->Label5, about_window->Label6, about_window->Label1, about_window->Label7, about_window->Label8,
                          about_window->Label9})
      first_showing += label->text();
    // Top to bottom in this order, and each complete inside the window.
    const QLabel* order[] = {about_window->Label4, about_window->Label5, about_window->Label6, about_window->Label1,
                             about_window->Label7, about_window->Label8, about_window->Label9};
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_GT(order[i]->y(), order[i - 1]->y());
    for (const QLabel* label : order) {
      // A label at least as wide as its size hint shows its whole text, without clipping.
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_LE(label->geometry().bottom(), about_window->height());
    }
    about_window->BitBtn1->click();
  });
  // Opened here through the InfoB button; the second showing below uses the About1 action.
  window->InfoB->click();
  EXPECT_FALSE(about_window->isVisible());

  // The expected texts come from the same info component and Mhz1 that the window holds, so the
  // test does not depend on the machine's actual figures.
  const TSysInfoComp& info = about_window->SysInfoComp1;
  // The speed line has no space after its colon, unlike the other lines.
  const QStringList expected = {
      "Processor type : " + QString::number(info.siProcessorType()),
      "Number of processors : " + QString::number(info.siNumberOfProcessors()),
      "Processor level : " + QString::number(info.siProcessorLevel()),
      "Processor speed (Mhz) :" + QString::number(about_window->Mhz1.Mhz()),
      "Memory load % : " + QString::number(info.msMemoryLoad()),
      "Os info : version : " + QString::number(info.osMajorVersion()) + "." +
          QString::number(info.osMinorVersion()) + ", build : " + QString::number(info.osBuildNumber()),
      "Total physic memory : " + QString::number(info.msTotalPhys()) + " bytes",
  };
  EXPECT_EQ(first_showing, expected);

  // Opened again: the same figures, those of the moment the window was made.
  when_shown(about_window, [this] { about_window->BitBtn1->click(); });
  // On the second showing the memory load and speed labels are unchanged: the figures are fixed
  // when the window is constructed, not refreshed when it is shown.
  action("About1")->trigger();
  EXPECT_EQ(about_window->Label7->text(), expected[4]);
  EXPECT_EQ(about_window->Label1->text(), expected[3]);
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ShellWindowsTest, InfoOpensReadmeFirstThenTheInstalledGuide) {
  const QString guide = file_name("guide.html");
  const QString readme = file_name("Readme.rtf");
  write_file("guide.html", "<html></html>");
  // The working folder's own: one in the process's current directory does not count.
  const std::filesystem::path elsewhere = process_folder() / "Readme.rtf";
  std::ofstream(elsewhere) << "{\\rtf1}";
  // With no Readme.rtf in the working folder, the existing guide is returned as a canonical path.
  EXPECT_EQ(help_document(working_folder(), guide), QFileInfo(guide).canonicalFilePath());
  std::filesystem::remove(elsewhere);
  // When the guide is missing, the readme path is returned even though no readme exists yet.
  EXPECT_EQ(help_document(working_folder(), file_name("missing.html")), readme);
  write_file("Readme.rtf", "{\\rtf1}");
  // Once Readme.rtf exists in the working folder, it wins over an existing guide.
  EXPECT_EQ(help_document(working_folder(), guide), readme);
  action("Context1")->trigger();
  // The Context1 action opens that same document through the shell.
  EXPECT_EQ(shell.calls, Calls{"open document: " + readme.toStdString()});
}

}  // namespace
}  // namespace kestrel::app::testing
