// The message pattern dialog, the splash window and the about window, driven offscreen through
// the scripted shell, opened from the main window's commands.
#include "splash_window.h"
#include "main_window_fixture.h"
#include "about_window.h"
#include "message_pattern_dialog.h"
#include "help_document.h"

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

#include <functional>
#include <regex>

namespace kestrel::app::testing {
namespace {

using Lines = std::vector<std::string>;
using Calls = std::vector<std::string>;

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

class ShellWindowsTest : public Form1Test {
 protected:
  void SetUp() override {
    Form1Test::SetUp();
    form5 = new TForm5(shell, *form, form.get());
    form->set_shell_windows(nullptr, form5);
  }

  // The about window measures the processor for 0.4 s when it is made: only where needed.
  void make_about_window() {
    form4 = new TForm4(form.get());
    form->set_shell_windows(form4, form5);
  }

  // Runs action once the next modal dialog's event loop is going.
  static void when_shown(QDialog* dialog, std::function<void()> action) {
    QTimer::singleShot(0, dialog, [dialog, action = std::move(action)] {
      EXPECT_TRUE(dialog->isVisible()) << "the dialog was not open";
      action();
    });
  }

  QAction* action(const char* name) const { return form->findChild<QAction*>(QString::fromLatin1(name)); }

  void fill_pattern(const QString& recipient, const QString& sender, const QString& subject) {
    form5->Rec->setText(recipient);
    form5->Sen->setText(sender);
    form5->Subj->setText(subject);
  }

  TForm4* form4 = nullptr;
  TForm5* form5 = nullptr;
};

TEST_F(ShellWindowsTest, PatternDialogLooksAsDescribed) {
  EXPECT_EQ(form5->windowTitle(), "Message pattern");
  EXPECT_EQ(form5->GroupBox1->title(), "Information");
  EXPECT_EQ(form5->CheckBox1->text(), "Insert current date and time");
  EXPECT_FALSE(form5->CheckBox1->isChecked());
  EXPECT_EQ(form5->BitBtn1->text(), "&Apply");
  EXPECT_EQ(form5->BitBtn2->text(), "&Cancel");
  QStringList labels;
  for (const QLabel* label : form5->GroupBox1->findChildren<QLabel*>()) labels += label->text();
  EXPECT_EQ(labels, (QStringList{"Recipient", "Sender", "Subj"}));
}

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
  form->set_message_lines({"kept"});
  for (const Case& c : cases) {
    shell.calls.clear();
    fill_pattern(c.recipient, c.sender, "");
    when_shown(form5, [this] {
      form5->BitBtn1->click();
      EXPECT_TRUE(form5->isVisible());
      form5->BitBtn2->click();
    });
    action("Insertpattern1")->trigger();
    EXPECT_EQ(shell.calls, (Calls{"beep", "error: " + c.text})) << c.text;
    EXPECT_EQ(form->message_lines(), Lines{"kept"});
    EXPECT_EQ(form5->Subj->text(), "");  // a refusal comes before the subject rule
  }
}

TEST_F(ShellWindowsTest, ApplyReplacesTheFieldAndKeepsNoneForNextTime) {
  form->set_message_lines({"old text", "more"});
  fill_pattern("Bob", "Alice", "");
  when_shown(form5, [this] { form5->BitBtn1->click(); });
  form->Patt->click();
  EXPECT_FALSE(form5->isVisible());
  EXPECT_EQ(form5->result(), QDialog::Accepted);
  EXPECT_EQ(form->message_lines(), kHeading);
  EXPECT_EQ(form5->Subj->text(), "None");
  EXPECT_TRUE(shell.calls.empty());

  // The next showing keeps the fields; names are used untrimmed, blanks count as a name.
  form5->Rec->setText("   ");
  when_shown(form5, [this] {
    EXPECT_EQ(form5->Sen->text(), "Alice");
    form5->BitBtn1->click();
  });
  form->Insertpattern1Click();
  EXPECT_EQ(form->message_lines()[4], "Message To      :    ");
  EXPECT_EQ(form->message_lines()[6], "Message Subj    : None");
}

TEST_F(ShellWindowsTest, DatingUsesTheUsersDateAndTime) {
  fill_pattern("Bob", "Alice", "Keys");
  form5->CheckBox1->setChecked(true);
  const QDateTime before = QDateTime::currentDateTime();
  form5->BitBtn1Click();
  const QString date = QLocale::system().toString(before.date(), QLocale::ShortFormat);
  const std::string line = form->message_lines()[8];
  EXPECT_EQ(line.rfind("Message dating  : " + date.toStdString() + " / ", 0), 0u) << line;
  EXPECT_TRUE(std::regex_search(line, std::regex(" / .*[0-9]{1,2}.[0-9]{2}.[0-9]{2}"))) << line;
  EXPECT_EQ(form->message_lines()[6], "Message Subj    : Keys");
}

TEST_F(ShellWindowsTest, CancelLeavesTheFieldAlone) {
  form->set_message_lines({"a message"});
  fill_pattern("Bob", "Alice", "");
  when_shown(form5, [this] { form5->BitBtn2->click(); });
  form->Insertpattern1Click();
  EXPECT_EQ(form5->result(), QDialog::Rejected);
  EXPECT_EQ(form->message_lines(), Lines{"a message"});
  EXPECT_EQ(form5->Subj->text(), "");
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ShellWindowsTest, SplashLooksAsDescribed) {
  QPointer<TForm10> splash = new TForm10(form.get());
  EXPECT_EQ(splash->size(), QSize(279, 169));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_TRUE(splash->Label1->font().bold());
  EXPECT_EQ(splash->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_TRUE(splash->Label1->text().contains("1.8"));
  EXPECT_TRUE(splash->Label1->text().contains("2000"));
  EXPECT_FALSE(splash->Image1->pixmap().isNull());
  EXPECT_FALSE(splash->Image2->pixmap().isNull());
  EXPECT_EQ(splash->Bevel1->frameShape(), QFrame::HLine);
  // The five seconds run from creation, not from showing.
  EXPECT_TRUE(splash->Timer->isActive());
  EXPECT_EQ(splash->Timer->interval(), 5000);
  delete splash;
}

// Closing the splash in any way releases it.
void expect_released(QPointer<TForm10>& splash) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
}

TEST_F(ShellWindowsTest, SplashClosesOnTimerKeyOrClickOnAnyPart) {
  {
    QPointer<TForm10> splash = new TForm10(form.get());
    splash->show();
    splash->TimerTimer();
    expect_released(splash);
  }
  {
    QPointer<TForm10> splash = new TForm10(form.get());
    splash->show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(splash, &key);
    expect_released(splash);
  }
  for (int part = 0; part < 5; ++part) {
    QPointer<TForm10> splash = new TForm10(form.get());
    splash->show();
    QWidget* const parts[] = {splash, splash->Image1, splash->Image2, splash->Bevel1, splash->Label1};
    QWidget* target = parts[part];
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &click);
    expect_released(splash);
  }
}

TEST_F(ShellWindowsTest, SplashShowsModallyOnceAtFirstShowing) {
  QPointer<TForm10> splash = new TForm10(form.get());
  int showings = 0;
  form->set_splash([&splash, &showings] {
    if (!splash) return;
    ++showings;
    QTimer::singleShot(0, splash, [&splash] {
      EXPECT_TRUE(splash->isVisible());
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
      QCoreApplication::sendEvent(splash, &key);
    });
    splash->exec();
  });
  form->FormShow();
  EXPECT_EQ(showings, 1);
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(form->Status->text(), "Idle...");
  form->FormShow();  // released: never shown again
  EXPECT_EQ(showings, 1);
}

TEST_F(ShellWindowsTest, AboutWindowShowsVersionAndTheMachinesFigures) {
  make_about_window();
  EXPECT_EQ(form4->windowTitle(), "About Kestrelcode.");
  EXPECT_EQ(form4->size(), QSize(425, 279));
  EXPECT_EQ(form4->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(form4->Label2->text(), "Version 1.8 from 09.12.2000");
  EXPECT_EQ(form4->BitBtn1->text(), "OK");
  EXPECT_EQ(form4->Panel1->frameShadow(), QFrame::Sunken);
  EXPECT_FALSE(form4->Image1->pixmap().isNull());

  QStringList first_showing;
  when_shown(form4, [this, &first_showing] {
    for (QLabel* label : {form4->Label4, form4->Label5, form4->Label6, form4->Label1, form4->Label7, form4->Label8,
                          form4->Label9})
      first_showing += label->text();
    // Top to bottom in this order, and each complete inside the window.
    const QLabel* order[] = {form4->Label4, form4->Label5, form4->Label6, form4->Label1,
                             form4->Label7, form4->Label8, form4->Label9};
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_GT(order[i]->y(), order[i - 1]->y());
    for (const QLabel* label : order) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_LE(label->geometry().bottom(), form4->height());
    }
    form4->BitBtn1->click();
  });
  form->InfoB->click();
  EXPECT_FALSE(form4->isVisible());

  const TSysInfoComp& info = form4->SysInfoComp1;
  const QStringList expected = {
      "Processor type : " + QString::number(info.siProcessorType()),
      "Number of processors : " + QString::number(info.siNumberOfProcessors()),
      "Processor level : " + QString::number(info.siProcessorLevel()),
      "Processor speed (Mhz) :" + QString::number(form4->Mhz1.Mhz()),
      "Memory load % : " + QString::number(info.msMemoryLoad()),
      "Os info : version : " + QString::number(info.osMajorVersion()) + "." +
          QString::number(info.osMinorVersion()) + ", build : " + QString::number(info.osBuildNumber()),
      "Total physic memory : " + QString::number(info.msTotalPhys()) + " bytes",
  };
  EXPECT_EQ(first_showing, expected);

  // Opened again: the same figures, those of the moment the window was made.
  when_shown(form4, [this] { form4->BitBtn1->click(); });
  action("About1")->trigger();
  EXPECT_EQ(form4->Label7->text(), expected[4]);
  EXPECT_EQ(form4->Label1->text(), expected[3]);
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ShellWindowsTest, InfoOpensReadmeFirstThenTheInstalledGuide) {
  const QString guide = file_name("guide.html");
  write_file("guide.html", "<html></html>");
  EXPECT_EQ(help_document(guide), QFileInfo(guide).canonicalFilePath());
  EXPECT_EQ(help_document(file_name("missing.html")), "Readme.rtf");
  write_file("Readme.rtf", "{\\rtf1}");
  EXPECT_EQ(help_document(guide), "Readme.rtf");
  action("Context1")->trigger();
  EXPECT_EQ(shell.calls, Calls{"open document: Readme.rtf"});
}

}  // namespace
}  // namespace kestrel::app::testing
