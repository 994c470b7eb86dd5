// The key creation, passphrase, key manager, signature and expiry date dialogs.
#include "keys/owner_file_name.h"
#include "message_windows_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace kestrel::app::testing {
namespace {

// The refusal expected when an owner name cannot be used as a file name. Key creation and key
// export share it.
const std::string kOwnerNotAFileName =
    "error: Key owner name cannot be used as a file name (it is empty or holds a path separator, \"..\", \":\" or a "
    "control character)!";

// ---- TForm2: key creation ----

TEST_F(MessageWindowsTest, KeyCreationRefusalsKeepTheFields) {
  // Each case fills all three boxes and presses BitBtn2. The cases show the order of checks:
  // owner, passphrase, confirmation, then the owner's form. Every refusal gives a beep and one
  // error, and the owner and confirm boxes keep their text.
  const struct {
    const char *owner, *passphrase, *confirm, *text;
  } cases[] = {
      {"", "pw", "pw", "Not entered Key Owner parameter!"},
      {"Alice", "", "", "Not entered Password parameter!"},
      {"Alice", "pw", "pW", "Invalid confirm Password!"},
      {"pasted;text", "pw", "pw", kOwnerNotPortable},
      {"con.txt", "pw", "pw", kOwnerNotPortable},
  };
  for (const auto& c : cases) {
    shell.calls.clear();
    key_creation_dialog->Edit1->setText(c.owner);
    key_creation_dialog->Edit2->setText(c.passphrase);
    key_creation_dialog->Edit3->setText(c.confirm);
    key_creation_dialog->BitBtn2->click();
    EXPECT_EQ(shell.calls, (Calls{"beep", std::string("error: ") + c.text}));
    EXPECT_EQ(key_creation_dialog->Edit1->text(), c.owner);
    EXPECT_EQ(key_creation_dialog->Edit3->text(), c.confirm);
  }
  shell.calls.clear();
  // "../Alice" passes the earlier checks and gets the file-name refusal. The working folder stays
  // empty, so no key file is written.
  key_creation_dialog->Edit1->setText("../Alice");
  key_creation_dialog->Edit2->setText("pw");
  key_creation_dialog->Edit3->setText("pw");
  key_creation_dialog->BitBtn2->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", kOwnerNotAFileName}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path(".")), {}), 0);
}

TEST_F(MessageWindowsTest, KeyCreationWritesTheKeyFileAndCloses) {
  // The steps run once the dialog is shown. close_if_open ends the dialog if the click did not
  // close it, so window->Keys->click() always returns.
  when_shown(key_creation_dialog, [this] {
    key_creation_dialog->Edit1->setText("Alice");
    // A ';' in the passphrase is accepted.
    key_creation_dialog->Edit2->setText("pass;word");
    key_creation_dialog->Edit3->setText("pass;word");
    key_creation_dialog->BitBtn2->click();
    close_if_open(key_creation_dialog);
  });
  window->Keys->click();
  // The ASSERT ends the test if no key was made, before the key file is read.
  ASSERT_EQ(window->PublicKeyText.size(), 44u);
  EXPECT_TRUE(window->RandomPassPhrase.empty());
  // The key file holds the owner and the public key text, each followed by ';'.
  EXPECT_EQ(read_file("Alice.key"), "Alice;" + window->PublicKeyText + ";");
  EXPECT_EQ(shell.calls, (Calls{"beep", "information: Create new key | Your key create sucessfully!"}));
  // Success empties the boxes, resets the meter and accepts the dialog.
  EXPECT_TRUE(key_creation_dialog->Edit1->text().isEmpty());
  EXPECT_TRUE(key_creation_dialog->Edit2->text().isEmpty());
  EXPECT_TRUE(key_creation_dialog->Edit3->text().isEmpty());
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 0);
  EXPECT_EQ(key_creation_dialog->result(), QDialog::Accepted);
}

TEST_F(MessageWindowsTest, StabilityMeterAndConfirmBox) {
  const QColor silver(0xC0, 0xC0, 0xC0);
  EXPECT_FALSE(key_creation_dialog->Edit3->isEnabled());
  EXPECT_EQ(key_creation_dialog->Edit3->palette().color(QPalette::Base), silver);
  key_creation_dialog->Edit3->setText("kept");
  // Ten characters give 20 and 49 give 98, two points per character. Fifty reach 100.
  type(key_creation_dialog->Edit2, "abcdefghij");
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 20);
  EXPECT_TRUE(key_creation_dialog->Edit3->isEnabled());
  EXPECT_NE(key_creation_dialog->Edit3->palette().color(QPalette::Base), silver);
  // The confirm box keeps text set while it was disabled.
  EXPECT_EQ(key_creation_dialog->Edit3->text(), "kept");
  key_creation_dialog->Edit2->setText(QString(49, 'x'));
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 98);
  key_creation_dialog->Edit2->setText(QString(50, 'x'));
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 100);
  // The box holds at most 60 characters, and a longer text is cut to 60.
  key_creation_dialog->Edit2->setText(QString(70, 'x'));  // 60 at most
  EXPECT_EQ(key_creation_dialog->Edit2->text().size(), 60);
  key_creation_dialog->Edit2->clear();
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 0);
  EXPECT_FALSE(key_creation_dialog->Edit3->isEnabled());
  EXPECT_EQ(key_creation_dialog->Edit3->palette().color(QPalette::Base), silver);
}

TEST_F(MessageWindowsTest, SemicolonIsSwallowedOnlyWhenTypedInTheOwnerBox) {
  // Typed from the keyboard, ';' is dropped in the owner box but kept in the passphrase box.
  // setText, as a paste would, keeps it even in the owner box.
  type(key_creation_dialog->Edit1, "Al;ice");
  EXPECT_EQ(key_creation_dialog->Edit1->text(), "Alice");
  type(key_creation_dialog->Edit2, "p;w");
  EXPECT_EQ(key_creation_dialog->Edit2->text(), "p;w");
  key_creation_dialog->Edit1->setText("pasted;text");
  EXPECT_EQ(key_creation_dialog->Edit1->text(), "pasted;text");
}

TEST_F(MessageWindowsTest, MaskCheckBoxesFlipTheEchoMode) {
  // WM unmasks both passphrase boxes of key creation, and the passphrase dialog has its own WM for
  // Edit1.
  EXPECT_EQ(key_creation_dialog->Edit2->echoMode(), QLineEdit::Password);
  key_creation_dialog->WM->click();
  EXPECT_EQ(key_creation_dialog->Edit2->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(key_creation_dialog->Edit3->echoMode(), QLineEdit::Normal);
  key_creation_dialog->WM->click();
  EXPECT_EQ(key_creation_dialog->Edit3->echoMode(), QLineEdit::Password);

  EXPECT_EQ(passphrase_dialog->Edit1->echoMode(), QLineEdit::Password);
  passphrase_dialog->WM->click();
  EXPECT_EQ(passphrase_dialog->Edit1->echoMode(), QLineEdit::Normal);
}

TEST_F(MessageWindowsTest, CancelEmptiesTheBoxes) {
  key_creation_dialog->Edit1->setText("Alice");
  key_creation_dialog->Edit2->setText("pw");
  // BitBtn1 cancels: it empties the boxes, resets the meter, rejects the dialog and writes no
  // file.
  key_creation_dialog->BitBtn1->click();
  EXPECT_TRUE(key_creation_dialog->Edit1->text().isEmpty());
  EXPECT_TRUE(key_creation_dialog->Edit2->text().isEmpty());
  EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 0);
  EXPECT_EQ(key_creation_dialog->result(), QDialog::Rejected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path(".")), {}), 0);
}

// The passphrase is kept by the main window even when no key is made: its file exists.
TEST_F(MessageWindowsTest, RandomPassphraseFillsBothBoxesAndTheSecFile) {
  std::string passphrase;
  when_shown(key_creation_dialog, [&] {
    // Without an owner the random passphrase is refused like "&Next". With "Bob" it fills both
    // boxes with the same text, and the meter shows 100.
    key_creation_dialog->SpeedButton1->click();
    EXPECT_EQ(shell.calls, (Calls{"beep", "error: Not entered Key Owner parameter!"}));
    shell.calls.clear();
    key_creation_dialog->Edit1->setText("Bob");
    key_creation_dialog->SpeedButton1->click();
    passphrase = key_creation_dialog->Edit2->text().toStdString();
    EXPECT_EQ(key_creation_dialog->Edit3->text().toStdString(), passphrase);
    EXPECT_EQ(key_creation_dialog->ProgressBar1->value(), 100);
    key_creation_dialog->BitBtn1->click();
    close_if_open(key_creation_dialog);
  });
  // KeysClick is called directly. The only shell calls are the busy-cursor pair around generating
  // the passphrase.
  window->KeysClick();
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off"}));
  ASSERT_EQ(passphrase.size(), 60u);
  // The main window keeps the passphrase, but no public key was made.
  EXPECT_EQ(window->RandomPassPhrase, passphrase);
  EXPECT_TRUE(window->PublicKeyText.empty());
  EXPECT_EQ(read_file("Bob.sec"), passphrase);
  // Bob.sec holds the passphrase alone, with mode 0600, readable and writable by its owner only.
  struct stat info{};
  ASSERT_EQ(::stat(path("Bob.sec").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));  // "&Next" still makes the key
}

// ---- TForm3: passphrase ----

TEST_F(MessageWindowsTest, PassphraseDialogListsSecFilesOnceAndFillsFromThem) {
  // zeta.sec has two lines, and only its first is used, without the CR LF. notes.txt is not a .sec
  // file and is not listed.
  write_file("zeta.sec", "zeta passphrase\r\nsecond line");
  write_file("Alpha.sec", "alpha passphrase");
  write_file("notes.txt", "x");
  // A double click only fills the edit box; closed without "&Check", nothing is handed on as
  // the passphrase.
  when_shown(passphrase_dialog, [this] {
    // The steps run in an inner lambda so that a failed ASSERT leaves only that lambda, and
    // close() below still runs.
    [this] {
      EXPECT_EQ(passphrase_dialog->Label3->text(), "Alice");
      ASSERT_EQ(passphrase_dialog->PassFile->count(), 2);
      EXPECT_TRUE(passphrase_dialog->PassFile->isEnabled());
      EXPECT_EQ(passphrase_dialog->PassFile->item(0)->text(), "Alpha.sec");
      passphrase_dialog->PassFile->setCurrentRow(1);
      passphrase_dialog->PassFileDblClick();
      EXPECT_EQ(passphrase_dialog->Edit1->text(), "zeta passphrase");
    }();
    passphrase_dialog->close();
  });
  // ask shows the owner in Label3 and returns both results. Closing without "&Check" leaves
  // passphrase empty, while file_line holds the first line of the double-clicked file.
  TForm3::Answer answer = passphrase_dialog->ask("Alice");
  EXPECT_FALSE(answer.passphrase);
  ASSERT_TRUE(answer.file_line);
  EXPECT_EQ(answer.file_line->get(), "zeta passphrase");

  write_file("later.sec", "x");  // written during the run: listed only after a restart
  when_shown(passphrase_dialog, [this] {
    // The list still has two entries; later.sec is not among them.
    EXPECT_EQ(passphrase_dialog->PassFile->count(), 2);
    passphrase_dialog->PassFile->setCurrentRow(0);
    passphrase_dialog->PassFileDblClick();
    // BitBtn1 is "&Check". After the double click it hands on the file's first line both as
    // passphrase and as file_line.
    passphrase_dialog->BitBtn1->click();
    close_if_open(passphrase_dialog);
  });
  answer = passphrase_dialog->ask("Bob");
  ASSERT_TRUE(answer.passphrase);
  EXPECT_EQ(answer.passphrase->get(), "alpha passphrase");
  ASSERT_TRUE(answer.file_line);
  EXPECT_EQ(answer.file_line->get(), "alpha passphrase");
  EXPECT_EQ(passphrase_dialog->Label3->text(), "Bob");
  // The passphrase dialog made no shell calls in either run.
  EXPECT_EQ(shell.calls, Calls{});
}

TEST_F(MessageWindowsTest, CheckedPassphraseCannotBeUndoneBackIntoTheEdit) {
  when_shown(passphrase_dialog, [this] {
    // Unmasked, the edit keeps an undo history of the typed keys.
    passphrase_dialog->WM->click();
    QTest::keyClicks(passphrase_dialog->Edit1, "typed pass");
    passphrase_dialog->BitBtn1->click();
    close_if_open(passphrase_dialog);
  });
  const TForm3::Answer answer = passphrase_dialog->ask("Alice");
  ASSERT_TRUE(answer.passphrase);
  EXPECT_EQ(answer.passphrase->get(), "typed pass");
  // No file was chosen, so file_line stays empty.
  EXPECT_FALSE(answer.file_line);
  // After "&Check" the typed passphrase cannot be brought back with undo.
  passphrase_dialog->Edit1->undo();
  EXPECT_TRUE(passphrase_dialog->Edit1->text().isEmpty());
}

TEST_F(MessageWindowsTest, PassphraseDialogWithoutSecFiles) {
  when_shown(passphrase_dialog, [this] {
    // With no .sec file in the folder the list is disabled.
    EXPECT_FALSE(passphrase_dialog->PassFile->isEnabled());
    passphrase_dialog->close();
  });
  passphrase_dialog->exec();
}

TEST_F(MessageWindowsTest, PassphraseFileWithAHugeFirstLineIsRefused) {
  // A single 70 KiB line exceeds the 64 KiB limit for a first line.
  write_file("huge.sec", std::string(70 * 1024, 'h'));
  when_shown(passphrase_dialog, [this] {
    [this] {
      ASSERT_EQ(passphrase_dialog->PassFile->count(), 1);
      passphrase_dialog->Edit1->setText("typed");
      passphrase_dialog->PassFile->setCurrentRow(0);
      // The signal is emitted as a real double click would emit it. The refused file must leave
      // the typed text in place.
      emit passphrase_dialog->PassFile->itemDoubleClicked(passphrase_dialog->PassFile->item(0));
      EXPECT_EQ(passphrase_dialog->Edit1->text(), "typed");
    }();
    passphrase_dialog->close();
  });
  const TForm3::Answer answer = passphrase_dialog->ask("Alice");
  // The refusal is shown once, and neither result is handed on, even though text was typed.
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: The first line of " + path("huge.sec").string() +
                                            " is longer than 64 KiB: not a passphrase file"}));
  EXPECT_FALSE(answer.file_line);
  EXPECT_FALSE(answer.passphrase);
}

// ---- TForm8: key manager ----

class KeyManagerWindowTest : public MessageWindowsTest {
 protected:
  // The shell call expected from the open-file dialog, which starts in the working folder.
  std::string open_dialog() const {
    return "open: Select public key file | Public Key (*.key) | " + working_folder().string() + " | ";
  }
};

TEST_F(KeyManagerWindowTest, AddImportsAKeyFileAndRefreshesBothLists) {
  write_file("Alice.key", "Alice;MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;");  // a real key
  // FormShow fills the key list from PublicKeys.db.
  key_manager_dialog->FormShow();
  // An empty name is a cancelled dialog. Only the open call is recorded, and nothing is imported.
  shell.file_names = {""};  // cancelled
  key_manager_dialog->SpeedButton1->click();
  shell.file_names = {file_name("Alice.key")};
  key_manager_dialog->SpeedButton1->click();
  // Importing appends the key file's content plus CR LF to PublicKeys.db. It refreshes both the
  // manager's list and the main window's KeyBox.
  EXPECT_EQ(read_file("PublicKeys.db"), read_file("Alice.key") + "\r\n");
  ASSERT_EQ(key_manager_dialog->KeyList->count(), 1);
  EXPECT_EQ(key_manager_dialog->KeyList->item(0)->text(), "Alice");
  EXPECT_EQ(window->KeyBox->count(), 1);

  // A key file that differs only in letter case is refused as already added, and the list keeps
  // one entry.
  write_file("ALICE.key", "ALICE;MNO0UP941QOZTCJD1RV6H4RTDC9MPBFU0EGRQBLIJDO+;");
  shell.file_names = {file_name("ALICE.key")};
  key_manager_dialog->SpeedButton1->click();
  EXPECT_EQ(shell.calls, (Calls{open_dialog(), open_dialog(), "beep",
                                "information: Key Manager | Public key Alice.key sucessfully added to Key Data Base!",
                                open_dialog(), "beep", "error: Add public key already added to base!"}));
  EXPECT_EQ(key_manager_dialog->KeyList->count(), 1);
}

TEST_F(KeyManagerWindowTest, ExportAndDeleteNeedASelectionAndAYes) {
  write_file("PublicKeys.db", "Alice;keyA;\r\nBob;keyB;\r\n../evil;keyE;\r\n");
  key_manager_dialog->FormShow();
  ASSERT_EQ(key_manager_dialog->KeyList->count(), 3);
  const std::string none = "error: Not one Recipient Public key selected or Base is empty! [Yes]";
  // Two Yes answers are queued, one for each refusal box. Both export and delete refuse when no
  // row is current.
  shell.answers = {QMessageBox::Yes, QMessageBox::Yes};
  key_manager_dialog->SpeedButton2->click();
  key_manager_dialog->SpeedButton3->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", none, "beep", none}));

  shell.calls.clear();
  key_manager_dialog->KeyList->setCurrentRow(1);
  // The first export is answered No and writes nothing. The second is answered Yes and writes the
  // line without its CR LF.
  shell.answers = {QMessageBox::No, QMessageBox::Yes};
  key_manager_dialog->SpeedButton2->click();
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));
  key_manager_dialog->SpeedButton2->click();
  EXPECT_EQ(read_file("Bob.key"), "Bob;keyB;");
  const std::string export_question = "question: Key Manager | Export selected key to file? [question icon, Yes/No]";
  EXPECT_EQ(shell.calls, (Calls{export_question, export_question, "information: Key Manager | Key export successfully!"}));

  // An owner brought in by someone else's key file never steers the export.
  shell.calls.clear();
  // The row "../evil" reaches the export question and is then refused, so no file is written
  // outside the folder.
  key_manager_dialog->KeyList->setCurrentRow(2);
  shell.answers = {QMessageBox::Yes};
  key_manager_dialog->SpeedButton2->click();
  EXPECT_EQ(shell.calls, (Calls{export_question, "beep", kOwnerNotAFileName}));
  EXPECT_FALSE(std::filesystem::exists(path("../evil.key")));

  shell.calls.clear();
  // Deleting Bob removes only its line and keeps the others in order. Both lists shrink, and the
  // only shell call is the question.
  key_manager_dialog->KeyList->setCurrentRow(1);
  shell.answers = {QMessageBox::Yes};
  key_manager_dialog->SpeedButton3->click();
  EXPECT_EQ(read_file("PublicKeys.db"), "Alice;keyA;\r\n../evil;keyE;\r\n");
  EXPECT_EQ(key_manager_dialog->KeyList->count(), 2);
  EXPECT_EQ(window->KeyBox->count(), 2);
  EXPECT_EQ(shell.calls,
            Calls{"question: Key Manager | Delete selected public key from base? [question icon, Yes/No]"});
}

// Nothing is chosen for the user: a list that takes the focus has no current row, and a row
// that is current without being selected (Ctrl+click takes the selection away) is refused like
// no row at all. A click selects, shows the row highlighted, and that row is the one acted on.
TEST_F(KeyManagerWindowTest, ExportAndDeleteActOnlyOnTheRowTheUserSelected) {
  const std::string database = "Alice;keyA;\r\nBob;keyB;\r\n";
  write_file("PublicKeys.db", database);
  // Clicks the centre of the row's rectangle on the list's viewport, with optional modifiers, as a
  // user would.
  const auto click_row = [this](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect place = key_manager_dialog->KeyList->visualItemRect(key_manager_dialog->KeyList->item(row));
    QTest::mouseClick(key_manager_dialog->KeyList->viewport(), Qt::LeftButton, modifiers, place.center());
  };
  // Closed however the steps end, so that a failing step cannot leave the dialog open.
  when_shown(key_manager_dialog, [&] {
    [&] {
      // Activating the window and waiting for it makes focus and clicks behave as they do for a
      // user.
      key_manager_dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(key_manager_dialog));
      key_manager_dialog->KeyList->setFocus(Qt::TabFocusReason);
      EXPECT_TRUE(key_manager_dialog->KeyList->hasFocus());
      EXPECT_EQ(key_manager_dialog->KeyList->currentRow(), -1);
      EXPECT_TRUE(key_manager_dialog->KeyList->selectedItems().isEmpty());
      // With no current row, both export and delete are refused.
      key_manager_dialog->SpeedButton2->click();
      key_manager_dialog->SpeedButton3->click();
      ASSERT_EQ(key_manager_dialog->KeyList->count(), 2);

      click_row(1);
      EXPECT_TRUE(key_manager_dialog->KeyList->item(1)->isSelected());
      // The Ctrl+click removes the selection but leaves row 1 current. Both actions are refused
      // again, and the database is unchanged.
      click_row(1, Qt::ControlModifier);
      EXPECT_EQ(key_manager_dialog->KeyList->currentRow(), 1);
      EXPECT_FALSE(key_manager_dialog->KeyList->item(1)->isSelected());
      key_manager_dialog->SpeedButton2->click();
      key_manager_dialog->SpeedButton3->click();
      EXPECT_EQ(read_file("PublicKeys.db"), database);

      // A plain click selects Bob, and the delete that follows, answered Yes, removes it.
      click_row(1);
      key_manager_dialog->SpeedButton3->click();
    }();
    // SpeedButton4 closes the manager, so KeyMan->click() returns.
    key_manager_dialog->SpeedButton4->click();
  });
  const std::string none = "error: Not one Recipient Public key selected or Base is empty! [Yes]";
  // Five Yes answers are queued: one for each of the four refusals and one for the delete
  // question.
  shell.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
  window->KeyMan->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", none, "beep", none, "beep", none, "beep", none,
                                "question: Key Manager | Delete selected public key from base? [question icon, Yes/No]"}));
  EXPECT_EQ(read_file("PublicKeys.db"), "Alice;keyA;\r\n");
  // Neither key was ever exported.
  EXPECT_FALSE(std::filesystem::exists(path("Alice.key")));
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));
}

TEST_F(KeyManagerWindowTest, DeletingTheOnlyLineEmptiesFileAndLists) {
  write_file("PublicKeys.db", "Alice;keyA;\r\n");
  key_manager_dialog->FormShow();
  // The main window's box is filled first, so its count falling to 0 shows the delete refreshed
  // it.
  window->RefillKeyBox();
  key_manager_dialog->KeyList->setCurrentRow(0);
  shell.answers = {QMessageBox::Yes};
  key_manager_dialog->SpeedButton3->click();
  // Deleting the only line leaves PublicKeys.db empty, not removed.
  EXPECT_EQ(read_file("PublicKeys.db"), "");
  EXPECT_EQ(key_manager_dialog->KeyList->count(), 0);
  EXPECT_EQ(window->KeyBox->count(), 0);
}

// ---- TForm9: signature ----

TEST_F(MessageWindowsTest, SignatureDialogHandsOwnerAndPasswordOn) {
  when_shown(signature_dialog, [this] {
    // BitBtn1 checks the owner first and then the password. While either is missing the dialog
    // stays open and the main window's OwnerName is untouched.
    signature_dialog->BitBtn1->click();
    signature_dialog->Edit1->setText("Alice");
    signature_dialog->BitBtn1->click();
    EXPECT_TRUE(signature_dialog->isVisible());
    EXPECT_TRUE(window->OwnerName.empty());
    signature_dialog->Edit2->setText("pw");
    signature_dialog->BitBtn1->click();
    close_if_open(signature_dialog);
  });
  window->open_signature_dialog();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Key Owner parameter missing!", "beep",
                                "error: Password parameter missing!"}));
  EXPECT_EQ(window->OwnerName, "Alice");
  EXPECT_EQ(window->SecretPassPhrase, "pw");
  // After success the owner box keeps its text for the next opening.
  EXPECT_EQ(signature_dialog->Edit1->text(), "Alice");

  // "&Discard" and the title bar's close change nothing in the main window.
  window->OwnerName = "kept";
  // Closing from the title bar keeps the boxes as they were.
  when_shown(signature_dialog, [this] { signature_dialog->close(); });
  window->open_signature_dialog();
  EXPECT_EQ(signature_dialog->Edit1->text(), "Alice");
  // "&Discard" (BitBtn2) empties both boxes.
  when_shown(signature_dialog, [this] { signature_dialog->BitBtn2->click(); });
  window->open_signature_dialog();
  EXPECT_TRUE(signature_dialog->Edit1->text().isEmpty());
  EXPECT_TRUE(signature_dialog->Edit2->text().isEmpty());
  EXPECT_EQ(window->OwnerName, "kept");
  EXPECT_EQ(window->SecretPassPhrase, "pw");
}

// ---- TForm11: expiry date ----

TEST_F(MessageWindowsTest, ExpiryDateDialog) {
  const std::string question =
      "question: Key time expiring | You sure of correctness of specifieded date? Continue? [question icon, Yes/No]";
  when_shown(expiry_date_dialog, [this] {
    // Edit1 is already filled with 8 characters when the dialog opens.
    EXPECT_EQ(expiry_date_dialog->Edit1->text().size(), 8);
    // Day 32 is refused with an error, and the mask is emptied back to "  /  /  ".
    type(expiry_date_dialog->MaskEdit1, "320107");
    expiry_date_dialog->BitBtn1->click();
    EXPECT_EQ(expiry_date_dialog->mask_text(), "  /  /  ");
    // Month 13 is refused through an information box, not an error.
    type(expiry_date_dialog->MaskEdit1, "151307");
    expiry_date_dialog->BitBtn1->click();
    // 31/02/07 passes the checks, and the confirming question follows. The No answer keeps the
    // dialog open, and the Yes answer to the second click accepts it.
    type(expiry_date_dialog->MaskEdit1, "310207");
    shell.answers = {QMessageBox::No, QMessageBox::Yes};
    expiry_date_dialog->BitBtn1->click();  // No: stays open
    EXPECT_TRUE(expiry_date_dialog->isVisible());
    expiry_date_dialog->BitBtn1->click();
  });
  key_creation_dialog->ExpiringClick();
  // The accepted date and the set flag go to the key creation dialog.
  EXPECT_EQ(key_creation_dialog->ExpiryText, "31/02/07");
  EXPECT_TRUE(key_creation_dialog->ExpirySet);
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Number of day entered not valid!", "beep",
                                "information: Key time expiring | Number of month entered not valid!", question,
                                question}));

  // Cancelling clears ExpirySet but keeps the earlier ExpiryText.
  when_shown(expiry_date_dialog, [this] { expiry_date_dialog->BitBtn2->click(); });
  key_creation_dialog->ExpiringClick();
  EXPECT_FALSE(key_creation_dialog->ExpirySet);
  EXPECT_EQ(key_creation_dialog->ExpiryText, "31/02/07");
}

}  // namespace
}  // namespace kestrel::app::testing
