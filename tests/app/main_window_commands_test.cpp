// The main window's commands on the message field, run through the scripted shell.
#include "main_window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

#include <sys/stat.h>

namespace kestrel::app::testing {
namespace {

using Lines = std::vector<std::string>;
using Calls = std::vector<std::string>;

const std::string kLoadDialog = "open: Load from file | Text file (*.txt) | " + QDir::homePath().toStdString() + " | txt";
const std::string kSaveDialog =
    "save: Save to file | Text file (*.txt) | " + QDir::homePath().toStdString() + " | txt | message";

QAction* action(const TForm1& form, const char* name) { return form.findChild<QAction*>(name); }
std::string status(const TForm1& form) { return form.Status->text().toStdString(); }

TEST_F(Form1Test, LoadReplacesTheFieldWithTheFilesLines) {
  write_file("in.txt", "first line\r\n\r\nthird\r\n");
  form->set_message_lines({"old text"});
  shell.file_names = {file_name("in.txt")};
  form->LoadClick();
  EXPECT_EQ(form->message_lines(), (Lines{"first line", "", "third"}));
  EXPECT_EQ(status(*form), "Message load from file.");
  EXPECT_FALSE(form->message_modified());
  EXPECT_EQ(shell.calls, Calls{kLoadDialog});
}

TEST_F(Form1Test, CancelledLoadKeepsTheField) {
  form->set_message_lines({"keep me"});
  shell.file_names = {""};
  form->LoadClick();
  EXPECT_EQ(form->message_lines(), Lines{"keep me"});
  EXPECT_EQ(status(*form), "Message load canceled!");
}

TEST_F(Form1Test, LoadOfAFileThatCannotBeOpenedKeepsFieldAndStatus) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // no writer: a blocking open would hang
  std::filesystem::create_directory(path("folder"));
  const struct {
    const char* name;
    std::string reason;
  } cases[] = {
      {"missing.txt", ""},
      {"pipe", " : it is a FIFO, not a regular file"},
      {"folder", " : it is a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    shell.calls.clear();
    form->set_message_lines({"keep me"});
    form->Status->setText("before");
    shell.file_names = {file_name(c.name)};
    form->LoadClick();
    EXPECT_EQ(form->message_lines(), Lines{"keep me"});
    EXPECT_EQ(status(*form), "before");
    EXPECT_EQ(shell.calls, (Calls{kLoadDialog, "beep", "error: Cannot open file " + path(c.name).string() + c.reason}));
  }
}

TEST_F(Form1Test, SaveWritesEveryLineEndedByCrLfAndClearsTheModifiedFlag) {
  type(form->Memo1, "Dear Bob,\n\nsee you");
  ASSERT_TRUE(form->message_modified());
  shell.file_names = {file_name("out.txt")};
  form->SaveClick();
  EXPECT_EQ(read_file("out.txt"), "Dear Bob,\r\n\r\nsee you\r\n");
  EXPECT_EQ(status(*form), "Message saved to file.");
  EXPECT_FALSE(form->message_modified());
  EXPECT_EQ(shell.calls, Calls{kSaveDialog});
}

TEST_F(Form1Test, SaveReplacesAnExistingFileWithoutAQuestion) {
  write_file("out.txt", "an older and longer content");
  form->set_message_lines({"new"});
  shell.file_names = {file_name("out.txt")};
  form->SaveClick();
  EXPECT_EQ(read_file("out.txt"), "new\r\n");
  EXPECT_EQ(shell.calls, Calls{kSaveDialog});
}

TEST_F(Form1Test, CancelledSaveWritesNothing) {
  type(form->Memo1, "typed");
  shell.file_names = {""};
  form->SaveClick();
  EXPECT_EQ(status(*form), "Message saved canceled!");
  EXPECT_TRUE(form->message_modified());
}

TEST_F(Form1Test, SaveThatCannotCreateItsFileKeepsFieldStatusAndFlag) {
  type(form->Memo1, "typed");
  form->Status->setText("before");
  const std::string target = path("no such folder").string() + "/out.txt";
  shell.file_names = {QString::fromStdString(target)};
  form->SaveClick();
  EXPECT_EQ(form->message_lines(), Lines{"typed"});
  EXPECT_EQ(status(*form), "before");
  EXPECT_TRUE(form->message_modified());
  EXPECT_EQ(shell.calls, (Calls{kSaveDialog, "beep", "error: Cannot create file " + target}));
}

TEST_F(Form1Test, An8BitFileSavesBackByteForByte) {
  // Windows-1251 Cyrillic and Windows-1252 accents, which are not UTF-8; control bytes; and
  // byte runs that happen to be UTF-8 of characters the text widget treats specially.
  const std::string bytes = std::string("\xCF\xF0\xE8\xE2\xE5\xF2!\r\ncaf\xE9 \xAB\xBB\r\n\r\n\x80\xFF\r\n") +
                            std::string("tab\tnul\0end\r\n", 14) + "\xEF\xB7\x90\xEF\xB7\x91\xEF\xBF\xBE\r\n";
  write_file("old.txt", bytes);
  shell.file_names = {file_name("old.txt"), file_name("copy.txt")};
  form->LoadClick();
  form->SaveClick();
  EXPECT_EQ(read_file("copy.txt"), bytes);
}

TEST_F(Form1Test, EveryKindOfLineEndSavesAsCrLf) {
  // LF, CR LF, a lone CR and the Unicode line and paragraph separators all end a line.
  write_file("mixed.txt", "a\nb\r\nc\rd\xE2\x80\xA8" "e\xE2\x80\xA9" "f");
  shell.file_names = {file_name("mixed.txt"), file_name("saved.txt")};
  form->LoadClick();
  form->SaveClick();
  EXPECT_EQ(read_file("saved.txt"), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
}

TEST_F(Form1Test, TextTypedInAnyScriptSavesAsUtf8AndLoadsBackExactly) {
  const QString typed = QString::fromUtf8("Grüße Привет Καλημέρα 漢字 ");
  type(form->Memo1, typed + QString::fromUtf8("🙂\u00A0end"));  // a surrogate pair and a no-break space
  shell.file_names = {file_name("utf8.txt"), file_name("utf8.txt")};
  form->SaveClick();
  EXPECT_EQ(read_file("utf8.txt"),
            "Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
            "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE6\xBC\xA2\xE5\xAD\x97 "
            "\xF0\x9F\x99\x82\xC2\xA0" "end\r\n");
  form->ClearMesClick();
  form->LoadClick();
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(), typed + QString::fromUtf8("🙂\u00A0end"));
}

TEST_F(Form1Test, CopySelectsTheWholeFieldAndCopiesIt) {
  form->set_message_lines({"one", "two"});
  form->CopyToClipClick();
  EXPECT_EQ(shell.calls, Calls{"clipboard set: one\ntwo\n"});
  EXPECT_EQ(form->Memo1->textCursor().selectedText(), QString("one\u2029two\u2029"));  // the selection stays
  EXPECT_EQ(status(*form), "Message copied to clipboard.");
}

TEST_F(Form1Test, PasteReplacesTheWholeMessageAlsoWithPartSelected) {
  form->set_message_lines({"old first", "old second"});
  QTextCursor cursor = form->Memo1->textCursor();
  cursor.setPosition(4);
  cursor.setPosition(9, QTextCursor::KeepAnchor);
  form->Memo1->setTextCursor(cursor);
  shell.clipboard = "pasted\r\nlines";
  form->PasteClick();
  EXPECT_EQ(form->message_lines(), (Lines{"pasted", "lines"}));
  EXPECT_EQ(status(*form), "Message paste from clipboard.");
  EXPECT_TRUE(form->message_modified());
  EXPECT_EQ(shell.calls, Calls{"clipboard get"});
}

TEST_F(Form1Test, ClearEmptiesTheField) {
  form->set_message_lines({"text"});
  form->ClearMesClick();
  EXPECT_EQ(form->message_lines(), Lines{});
  EXPECT_EQ(form->Memo1->toPlainText(), "");
  EXPECT_EQ(status(*form), "Message field cleared.");
}

TEST_F(Form1Test, ColourCommandsChangeBackgroundAndTextOnOkOnly) {
  struct Case {
    void (TForm1::*command)();
    QPalette::ColorRole role;
    const char* initial;
  };
  for (const Case& c : {Case{&TForm1::Messagefieldcolor1Click, QPalette::Base, "#ffffff"},
                        Case{&TForm1::Fontcolor1Click, QPalette::Text, "#000000"}}) {
    shell.calls.clear();
    shell.colours = {std::nullopt, QColor("#336699")};
    const QPalette before = form->Memo1->palette();
    (form.get()->*c.command)();
    EXPECT_EQ(form->Memo1->palette(), before);  // cancelled: nothing changes
    (form.get()->*c.command)();
    EXPECT_EQ(form->Memo1->palette().color(c.role), QColor("#336699"));
    EXPECT_EQ(shell.calls, (Calls{std::string("colour: ") + c.initial, std::string("colour: ") + c.initial}));
  }
}

TEST_F(Form1Test, InfoOpensTheReadmeDocument) {
  action(*form, "Context1")->trigger();
  EXPECT_EQ(shell.calls, Calls{"open document: Readme.rtf"});
}

TEST_F(Form1Test, PickingARecipientShowsItInTheStatus) {
  form->KeyBox->addItems({"Alice", "Bob"});
  form->KeyBox->setCurrentIndex(1);
  emit form->KeyBox->activated(1);
  EXPECT_EQ(status(*form), "Selected Recipient: Bob");
}

TEST_F(Form1Test, EditingTheFieldShowsModifyStatus) {
  form->Status->setText("Idle...");
  type(form->Memo1, "x");
  EXPECT_EQ(status(*form), "Message is modify...");
  EXPECT_TRUE(form->message_modified());
}

// Each place a command is reached from runs it: menu entries, tool buttons, pop-up entries.
TEST_F(Form1Test, MenusButtonsAndPopupEntriesRunTheirCommands) {
  struct Case {
    const char* trigger;
    const char* status;
  };
  const Case cases[] = {
      {"Clearmessagefield1", "Message field cleared."}, {"ClearMes", "Message field cleared."},
      {"Clear1", "Message field cleared."},             {"Loadfromfile1", "Message load canceled!"},
      {"Load", "Message load canceled!"},               {"Loadfromfile2", "Message load canceled!"},
      {"Savetofile1", "Message saved canceled!"},       {"Save", "Message saved canceled!"},
      {"Savetofile2", "Message saved canceled!"},       {"Copytoclipboard1", "Message copied to clipboard."},
      {"CopyToClip", "Message copied to clipboard."},   {"Copytoclipboard2", "Message copied to clipboard."},
      {"Pastefromclipboard1", "Message paste from clipboard."},
      {"SpeedButton1", "Message paste from clipboard."},
      {"Pastefromclipboard2", "Message paste from clipboard."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    form->Status->setText("");
    shell.file_names = {""};  // cancels a file dialog, when one is asked
    if (auto* button = form->findChild<QToolButton*>(c.trigger)) {
      button->click();
    } else {
      ASSERT_NE(action(*form, c.trigger), nullptr);
      action(*form, c.trigger)->trigger();
    }
    EXPECT_EQ(status(*form), c.status);
    shell.file_names.clear();
  }
}

TEST_F(Form1Test, EveryCommandCanBeChosen) {
  for (const char* name : {"Insertpattern1", "Encrypt2", "Decrypt2", "About1"}) {
    ASSERT_NE(action(*form, name), nullptr) << name;
    EXPECT_TRUE(action(*form, name)->isEnabled()) << name;
  }
  for (const char* name : {"Patt", "CEnc", "SpeedButton2", "InfoB"}) {
    ASSERT_NE(form->findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_TRUE(form->findChild<QToolButton*>(name)->isEnabled()) << name;
  }
}

}  // namespace
}  // namespace kestrel::app::testing
