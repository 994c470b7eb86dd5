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

// Each dialog the shell is asked for is recorded as one string. These are the exact records
// expected for the load and save dialogs, both starting in the user's home folder, so any change
// to caption, filter or folder fails every test that compares shell.calls.
const std::string kLoadDialog = "open: Load from file | Text file (*.txt) | " + QDir::homePath().toStdString() + " | txt";
const std::string kSaveDialog =
    "save: Save to file | Text file (*.txt) | " + QDir::homePath().toStdString() + " | txt | message";

// findChild returns nullptr when no child has that object name, so a caller that may miss has to
// check the result first.
QAction* action(const TForm1& window, const char* name) { return window.findChild<QAction*>(name); }
// Returns the status label as a std::string so that EXPECT_EQ can compare it with plain literals.
std::string status(const TForm1& window) { return window.Status->text().toStdString(); }

TEST_F(MainWindowTest, LoadReplacesTheFieldWithTheFilesLines) {
  // Every line ends in CR LF and the middle line is empty. The field must get exactly "first
  // line", "" and "third", with no extra empty line after the final CR LF.
  write_file("in.txt", "first line\r\n\r\nthird\r\n");
  // The field already holds text, which shows that loading replaces the field's content rather
  // than adding to it.
  window->set_message_lines({"old text"});
  // The shell hands out queued file names, one per dialog. This single name is used by the load
  // dialog, and the fixture's TearDown fails if any name is left over.
  shell.file_names = {file_name("in.txt")};
  window->LoadClick();
  EXPECT_EQ(window->message_lines(), (Lines{"first line", "", "third"}));
  EXPECT_EQ(status(*window), "Message load from file.");
  // A field filled from a file counts as unmodified, unlike typed text.
  EXPECT_FALSE(window->message_modified());
  EXPECT_EQ(shell.calls, Calls{kLoadDialog});
}

TEST_F(MainWindowTest, CancelledLoadKeepsTheField) {
  window->set_message_lines({"keep me"});
  // An empty file name is how the scripted shell answers a dialog as cancelled.
  shell.file_names = {""};
  window->LoadClick();
  EXPECT_EQ(window->message_lines(), Lines{"keep me"});
  EXPECT_EQ(status(*window), "Message load canceled!");
}

TEST_F(MainWindowTest, LoadOfAFileThatCannotBeOpenedKeepsFieldAndStatus) {
  // mkfifo returns 0 on success, and the ASSERT ends the test at once if the FIFO cannot be made.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // no writer: a blocking open would hang
  std::filesystem::create_directory(path("folder"));
  // Each case pairs a name in the working folder with the text expected after the path in the
  // error. A missing file gets no added reason.
  const struct {
    const char* name;
    std::string reason;
  } cases[] = {
      {"missing.txt", ""},
      {"pipe", " : it is a FIFO, not a regular file"},
      {"folder", " : it is a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    // The record is cleared for each case so that each comparison sees only the calls of that one
    // load.
    shell.calls.clear();
    window->set_message_lines({"keep me"});
    // A marker status shows that a failed load leaves the status as it was instead of writing a
    // load message.
    window->Status->setText("before");
    shell.file_names = {file_name(c.name)};
    window->LoadClick();
    EXPECT_EQ(window->message_lines(), Lines{"keep me"});
    EXPECT_EQ(status(*window), "before");
    // The expected order is the dialog, then a beep, then the error with the full path and any
    // reason.
    EXPECT_EQ(shell.calls, (Calls{kLoadDialog, "beep", "error: Cannot open file " + path(c.name).string() + c.reason}));
  }
}

TEST_F(MainWindowTest, SaveWritesEveryLineEndedByCrLfAndClearsTheModifiedFlag) {
  // Key presses, with the line feed sent as Return, set the modified flag, and the ASSERT confirms
  // it before saving.
  type(window->Memo1, "Dear Bob,\n\nsee you");
  ASSERT_TRUE(window->message_modified());
  shell.file_names = {file_name("out.txt")};
  window->SaveClick();
  // Every line ends in CR LF, the empty one and the last included, whatever the field stores
  // between lines.
  EXPECT_EQ(read_file("out.txt"), "Dear Bob,\r\n\r\nsee you\r\n");
  EXPECT_EQ(status(*window), "Message saved to file.");
  EXPECT_FALSE(window->message_modified());
  EXPECT_EQ(shell.calls, Calls{kSaveDialog});
}

TEST_F(MainWindowTest, SaveReplacesAnExistingFileWithoutAQuestion) {
  // The old content is longer than the new one, so any of its tail left after "new\r\n" would show
  // the file was not truncated.
  write_file("out.txt", "an older and longer content");
  window->set_message_lines({"new"});
  shell.file_names = {file_name("out.txt")};
  window->SaveClick();
  EXPECT_EQ(read_file("out.txt"), "new\r\n");
  // Only the save dialog is recorded, which shows that no question about overwriting is asked.
  EXPECT_EQ(shell.calls, Calls{kSaveDialog});
}

TEST_F(MainWindowTest, CancelledSaveWritesNothing) {
  type(window->Memo1, "typed");
  shell.file_names = {""};
  window->SaveClick();
  EXPECT_EQ(status(*window), "Message saved canceled!");
  // Nothing was written, so the field still counts as modified.
  EXPECT_TRUE(window->message_modified());
}

TEST_F(MainWindowTest, SaveThatCannotCreateItsFileKeepsFieldStatusAndFlag) {
  type(window->Memo1, "typed");
  window->Status->setText("before");
  // The parent folder does not exist, so the file cannot be created.
  const std::string target = path("no such folder").string() + "/out.txt";
  shell.file_names = {QString::fromStdString(target)};
  window->SaveClick();
  EXPECT_EQ(window->message_lines(), Lines{"typed"});
  EXPECT_EQ(status(*window), "before");
  EXPECT_TRUE(window->message_modified());
  // The error quotes the path exactly as the dialog returned it.
  EXPECT_EQ(shell.calls, (Calls{kSaveDialog, "beep", "error: Cannot create file " + target}));
}

TEST_F(MainWindowTest, An8BitFileSavesBackByteForByte) {
  // Windows-1251 Cyrillic and Windows-1252 accents, which are not UTF-8; control bytes; and
  // byte runs that happen to be UTF-8 of characters the text widget treats specially.
  const std::string bytes = std::string("\xCF\xF0\xE8\xE2\xE5\xF2!\r\ncaf\xE9 \xAB\xBB\r\n\r\n\x80\xFF\r\n") +
                            std::string("tab\tnul\0end\r\n", 14) + "\xEF\xB7\x90\xEF\xB7\x91\xEF\xBF\xBE\r\n";
  // The explicit length of 14 above keeps the embedded NUL, and the text after it, in the string.
  write_file("old.txt", bytes);
  // The first name is used by LoadClick and the second by SaveClick. Comparing the bytes checks
  // that an 8-bit file loads and saves back unchanged.
  shell.file_names = {file_name("old.txt"), file_name("copy.txt")};
  window->LoadClick();
  window->SaveClick();
  EXPECT_EQ(read_file("copy.txt"), bytes);
}

TEST_F(MainWindowTest, EveryKindOfLineEndSavesAsCrLf) {
  // LF, CR LF, a lone CR and the Unicode line and paragraph separators all end a line.
  write_file("mixed.txt", "a\nb\r\nc\rd\xE2\x80\xA8" "e\xE2\x80\xA9" "f");
  // The first name is used by the load and the second by the save.
  shell.file_names = {file_name("mixed.txt"), file_name("saved.txt")};
  window->LoadClick();
  window->SaveClick();
  // Six lines come out, and the last one gains a CR LF that it lacked in the file.
  EXPECT_EQ(read_file("saved.txt"), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
}

TEST_F(MainWindowTest, TextTypedInAnyScriptSavesAsUtf8AndLoadsBackExactly) {
  // The text is kept in a variable so that the final check compares against the same string that
  // was typed.
  const QString typed = QString::fromUtf8("Grüße Привет Καλημέρα 漢字 ");
  type(window->Memo1, typed + QString::fromUtf8("🙂\u00A0end"));  // a surrogate pair and a no-break space
  // The same name is used twice: once by the save and once by the reload after clearing.
  shell.file_names = {file_name("utf8.txt"), file_name("utf8.txt")};
  window->SaveClick();
  // The expected bytes are the UTF-8 encoding of the typed text, followed by a single CR LF.
  EXPECT_EQ(read_file("utf8.txt"),
            "Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
            "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE6\xBC\xA2\xE5\xAD\x97 "
            "\xF0\x9F\x99\x82\xC2\xA0" "end\r\n");
  // The field is cleared first, so only the reload can put the text back.
  window->ClearMesClick();
  window->LoadClick();
  // A single first block holding the whole line shows that every character survived the round
  // trip, the surrogate pair included.
  EXPECT_EQ(window->Memo1->document()->firstBlock().text(), typed + QString::fromUtf8("🙂\u00A0end"));
}

TEST_F(MainWindowTest, CopySelectsTheWholeFieldAndCopiesIt) {
  window->set_message_lines({"one", "two"});
  window->CopyToClipClick();
  // The clipboard gets each line followed by LF, the last line included.
  EXPECT_EQ(shell.calls, Calls{"clipboard set: one\ntwo\n"});
  // QTextCursor::selectedText reports each line break as U+2029, so this is the same whole-field
  // selection.
  EXPECT_EQ(window->Memo1->textCursor().selectedText(), QString("one\u2029two\u2029"));  // the selection stays
  EXPECT_EQ(status(*window), "Message copied to clipboard.");
}

TEST_F(MainWindowTest, PasteReplacesTheWholeMessageAlsoWithPartSelected) {
  window->set_message_lines({"old first", "old second"});
  QTextCursor cursor = window->Memo1->textCursor();
  // The anchor is at 4 and the position at 9, which selects only "first" in the first line.
  cursor.setPosition(4);
  cursor.setPosition(9, QTextCursor::KeepAnchor);
  window->Memo1->setTextCursor(cursor);
  // The CR LF in the clipboard splits the text into two lines, and no CR is left in either.
  shell.clipboard = "pasted\r\nlines";
  window->PasteClick();
  EXPECT_EQ(window->message_lines(), (Lines{"pasted", "lines"}));
  EXPECT_EQ(status(*window), "Message paste from clipboard.");
  // A pasted message counts as modified, unlike a loaded one.
  EXPECT_TRUE(window->message_modified());
  EXPECT_EQ(shell.calls, Calls{"clipboard get"});
}

TEST_F(MainWindowTest, ClearEmptiesTheField) {
  window->set_message_lines({"text"});
  window->ClearMesClick();
  // An empty field has zero lines, not one empty line.
  EXPECT_EQ(window->message_lines(), Lines{});
  EXPECT_EQ(window->Memo1->toPlainText(), "");
  EXPECT_EQ(status(*window), "Message field cleared.");
}

TEST_F(MainWindowTest, ColourCommandsChangeBackgroundAndTextOnOkOnly) {
  struct Case {
    // A pointer to a member function lets one loop run both colour commands.
    void (TForm1::*command)();
    QPalette::ColorRole role;
    const char* initial;
  };
  for (const Case& c : {Case{&TForm1::Messagefieldcolor1Click, QPalette::Base, "#ffffff"},
                        Case{&TForm1::Fontcolor1Click, QPalette::Text, "#000000"}}) {
    shell.calls.clear();
    // The colour answers are used in order: nullopt stands for a cancelled colour dialog, and the
    // second answer is the colour chosen.
    shell.colours = {std::nullopt, QColor("#336699")};
    const QPalette before = window->Memo1->palette();
    (window.get()->*c.command)();
    EXPECT_EQ(window->Memo1->palette(), before);  // cancelled: nothing changes
    (window.get()->*c.command)();
    EXPECT_EQ(window->Memo1->palette().color(c.role), QColor("#336699"));
    // Both calls record the same starting colour, because the first, cancelled call changed
    // nothing.
    EXPECT_EQ(shell.calls, (Calls{std::string("colour: ") + c.initial, std::string("colour: ") + c.initial}));
  }
}

TEST_F(MainWindowTest, InfoOpensTheReadmeDocument) {
  action(*window, "Context1")->trigger();
  // The document is looked for in the working folder, not in the process's current directory.
  EXPECT_EQ(shell.calls, Calls{"open document: " + path("Readme.rtf").string()});
}

TEST_F(MainWindowTest, PickingARecipientShowsItInTheStatus) {
  window->KeyBox->addItems({"Alice", "Bob"});
  window->KeyBox->setCurrentIndex(1);
  // QComboBox emits activated only for a choice made by the user, and setCurrentIndex does not
  // emit it, so the test emits the signal itself.
  emit window->KeyBox->activated(1);
  EXPECT_EQ(status(*window), "Selected Recipient: Bob");
}

TEST_F(MainWindowTest, EditingTheFieldShowsModifyStatus) {
  // A different status is set first, so the modify message can only come from the typing.
  window->Status->setText("Idle...");
  type(window->Memo1, "x");
  EXPECT_EQ(status(*window), "Message is modify...");
  EXPECT_TRUE(window->message_modified());
}

// Each place a command is reached from runs it: menu entries, tool buttons, pop-up entries.
TEST_F(MainWindowTest, MenusButtonsAndPopupEntriesRunTheirCommands) {
  struct Case {
    const char* trigger;
    const char* status;
  };
  // Each command is reached three ways: from a menu entry, a tool button and a pop-up entry. Load
  // and save end cancelled because the shell gives them an empty file name.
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
    // The status is cleared so that the message left by the previous case cannot pass this one.
    window->Status->setText("");
    shell.file_names = {""};  // cancels a file dialog, when one is asked
    // A tool button with the name is tried first; otherwise the name must belong to an action.
    if (auto* button = window->findChild<QToolButton*>(c.trigger)) {
      button->click();
    } else {
      ASSERT_NE(action(*window, c.trigger), nullptr);
      action(*window, c.trigger)->trigger();
    }
    EXPECT_EQ(status(*window), c.status);
    // Commands that open no dialog leave the queued name unused, and clearing it keeps TearDown's
    // leftover check from failing.
    shell.file_names.clear();
  }
}

TEST_F(MainWindowTest, EveryCommandCanBeChosen) {
  // These commands are only checked to exist and to be enabled; none of them is run.
  for (const char* name : {"Insertpattern1", "Encrypt2", "Decrypt2", "About1"}) {
    ASSERT_NE(action(*window, name), nullptr) << name;
    EXPECT_TRUE(action(*window, name)->isEnabled()) << name;
  }
  for (const char* name : {"Patt", "CEnc", "SpeedButton2", "InfoB"}) {
    ASSERT_NE(window->findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_TRUE(window->findChild<QToolButton*>(name)->isEnabled()) << name;
  }
}

}  // namespace
}  // namespace kestrel::app::testing
