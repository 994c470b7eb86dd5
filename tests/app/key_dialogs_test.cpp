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

const std::string kOwnerNotAFileName =
    "error: Key owner name cannot be used as a file name (it is empty or holds a path separator, \"..\", \":\" or a "
    "control character)!";

// ---- TForm2: key creation ----

TEST_F(MessageWindowsTest, KeyCreationRefusalsKeepTheFields) {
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
    form2->Edit1->setText(c.owner);
    form2->Edit2->setText(c.passphrase);
    form2->Edit3->setText(c.confirm);
    form2->BitBtn2->click();
    EXPECT_EQ(shell.calls, (Calls{"beep", std::string("error: ") + c.text}));
    EXPECT_EQ(form2->Edit1->text(), c.owner);
    EXPECT_EQ(form2->Edit3->text(), c.confirm);
  }
  shell.calls.clear();
  form2->Edit1->setText("../Alice");
  form2->Edit2->setText("pw");
  form2->Edit3->setText("pw");
  form2->BitBtn2->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", kOwnerNotAFileName}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path(".")), {}), 0);
}

TEST_F(MessageWindowsTest, KeyCreationWritesTheKeyFileAndCloses) {
  form2->Edit1->setText("Alice");
  form2->Edit2->setText("pass;word");
  form2->Edit3->setText("pass;word");
  form2->BitBtn2->click();
  ASSERT_EQ(form->PublicKeyText.size(), 44u);
  EXPECT_EQ(read_file("Alice.key"), "Alice;" + form->PublicKeyText + ";");
  EXPECT_EQ(shell.calls, (Calls{"beep", "information: Create new key | Your key create sucessfully!"}));
  EXPECT_TRUE(form2->Edit1->text().isEmpty());
  EXPECT_TRUE(form2->Edit2->text().isEmpty());
  EXPECT_TRUE(form2->Edit3->text().isEmpty());
  EXPECT_EQ(form2->ProgressBar1->value(), 0);
  EXPECT_EQ(form2->result(), QDialog::Accepted);
}

TEST_F(MessageWindowsTest, StabilityMeterAndConfirmBox) {
  const QColor silver(0xC0, 0xC0, 0xC0);
  EXPECT_FALSE(form2->Edit3->isEnabled());
  EXPECT_EQ(form2->Edit3->palette().color(QPalette::Base), silver);
  form2->Edit3->setText("kept");
  type(form2->Edit2, "abcdefghij");
  EXPECT_EQ(form2->ProgressBar1->value(), 20);
  EXPECT_TRUE(form2->Edit3->isEnabled());
  EXPECT_NE(form2->Edit3->palette().color(QPalette::Base), silver);
  EXPECT_EQ(form2->Edit3->text(), "kept");
  form2->Edit2->setText(QString(49, 'x'));
  EXPECT_EQ(form2->ProgressBar1->value(), 98);
  form2->Edit2->setText(QString(50, 'x'));
  EXPECT_EQ(form2->ProgressBar1->value(), 100);
  form2->Edit2->setText(QString(70, 'x'));  // 60 at most
  EXPECT_EQ(form2->Edit2->text().size(), 60);
  form2->Edit2->clear();
  EXPECT_EQ(form2->ProgressBar1->value(), 0);
  EXPECT_FALSE(form2->Edit3->isEnabled());
  EXPECT_EQ(form2->Edit3->palette().color(QPalette::Base), silver);
}

TEST_F(MessageWindowsTest, SemicolonIsSwallowedOnlyWhenTypedInTheOwnerBox) {
  type(form2->Edit1, "Al;ice");
  EXPECT_EQ(form2->Edit1->text(), "Alice");
  type(form2->Edit2, "p;w");
  EXPECT_EQ(form2->Edit2->text(), "p;w");
  form2->Edit1->setText("pasted;text");
  EXPECT_EQ(form2->Edit1->text(), "pasted;text");
}

TEST_F(MessageWindowsTest, MaskCheckBoxesFlipTheEchoMode) {
  EXPECT_EQ(form2->Edit2->echoMode(), QLineEdit::Password);
  form2->WM->click();
  EXPECT_EQ(form2->Edit2->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(form2->Edit3->echoMode(), QLineEdit::Normal);
  form2->WM->click();
  EXPECT_EQ(form2->Edit3->echoMode(), QLineEdit::Password);

  EXPECT_EQ(form3->Edit1->echoMode(), QLineEdit::Password);
  form3->WM->click();
  EXPECT_EQ(form3->Edit1->echoMode(), QLineEdit::Normal);
}

TEST_F(MessageWindowsTest, CancelEmptiesTheBoxes) {
  form2->Edit1->setText("Alice");
  form2->Edit2->setText("pw");
  form2->BitBtn1->click();
  EXPECT_TRUE(form2->Edit1->text().isEmpty());
  EXPECT_TRUE(form2->Edit2->text().isEmpty());
  EXPECT_EQ(form2->ProgressBar1->value(), 0);
  EXPECT_EQ(form2->result(), QDialog::Rejected);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path(".")), {}), 0);
}

TEST_F(MessageWindowsTest, RandomPassphraseFillsBothBoxesAndTheSecFile) {
  form2->SpeedButton1->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Not entered Key Owner parameter!"}));

  shell.calls.clear();
  form2->Edit1->setText("Bob");
  form2->SpeedButton1->click();
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off"}));
  const std::string passphrase = form2->Edit2->text().toStdString();
  ASSERT_EQ(passphrase.size(), 60u);
  EXPECT_EQ(form2->Edit3->text().toStdString(), passphrase);
  EXPECT_EQ(form->RandomPassPhrase, passphrase);
  EXPECT_EQ(form2->ProgressBar1->value(), 100);
  EXPECT_EQ(read_file("Bob.sec"), passphrase);
  struct stat info{};
  ASSERT_EQ(::stat(path("Bob.sec").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));  // "&Next" still makes the key
}

// ---- TForm3: passphrase ----

TEST_F(MessageWindowsTest, PassphraseDialogListsSecFilesOnceAndFillsFromThem) {
  write_file("zeta.sec", "zeta passphrase\r\nsecond line");
  write_file("Alpha.sec", "alpha passphrase");
  write_file("notes.txt", "x");
  form->OwnerName = "Alice";
  when_shown(form3, [this] {
    EXPECT_EQ(form3->Label3->text(), "Alice");
    ASSERT_EQ(form3->PassFile->count(), 2);
    EXPECT_TRUE(form3->PassFile->isEnabled());
    EXPECT_EQ(form3->PassFile->item(0)->text(), "Alpha.sec");
    form3->PassFile->setCurrentRow(1);
    form3->PassFileDblClick();
    EXPECT_EQ(form3->Edit1->text(), "zeta passphrase");
    EXPECT_EQ(form->RandomPassPhrase, "zeta passphrase");
    EXPECT_TRUE(form->SecretPassPhrase.empty());  // nothing handed on before "&Check"
    form3->BitBtn1->click();
  });
  form3->exec();
  EXPECT_EQ(form->SecretPassPhrase, "zeta passphrase");

  write_file("later.sec", "x");  // written during the run: listed only after a restart
  when_shown(form3, [this] {
    EXPECT_EQ(form3->PassFile->count(), 2);
    form3->close();
  });
  form3->exec();
  EXPECT_EQ(shell.calls, Calls{});
}

TEST_F(MessageWindowsTest, CheckedPassphraseCannotBeUndoneBackIntoTheEdit) {
  form3->WM->click();
  QTest::keyClicks(form3->Edit1, "typed pass");
  form3->BitBtn1->click();
  EXPECT_EQ(form->SecretPassPhrase, "typed pass");
  form3->Edit1->undo();
  EXPECT_TRUE(form3->Edit1->text().isEmpty());
}

TEST_F(MessageWindowsTest, PassphraseDialogWithoutSecFiles) {
  when_shown(form3, [this] {
    EXPECT_FALSE(form3->PassFile->isEnabled());
    form3->close();
  });
  form3->exec();
}

TEST_F(MessageWindowsTest, PassphraseFileWithAHugeFirstLineIsRefused) {
  write_file("huge.sec", std::string(70 * 1024, 'h'));
  form3->FormShow();
  ASSERT_EQ(form3->PassFile->count(), 1);
  form3->Edit1->setText("typed");
  form3->PassFile->setCurrentRow(0);
  emit form3->PassFile->itemDoubleClicked(form3->PassFile->item(0));
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: The first line of " + path("huge.sec").string() +
                                            " is longer than 64 KiB: not a passphrase file"}));
  EXPECT_EQ(form3->Edit1->text(), "typed");
  EXPECT_TRUE(form->RandomPassPhrase.empty());
}

// ---- TForm8: key manager ----

class KeyManagerWindowTest : public MessageWindowsTest {
 protected:
  std::string open_dialog() const {
    return "open: Select public key file | Public Key (*.key) | " + form->StartDir + " | ";
  }
};

TEST_F(KeyManagerWindowTest, AddImportsAKeyFileAndRefreshesBothLists) {
  write_file("Alice.key", "Alice;MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;");  // a real key
  form8->FormShow();
  shell.file_names = {""};  // cancelled
  form8->SpeedButton1->click();
  shell.file_names = {file_name("Alice.key")};
  form8->SpeedButton1->click();
  EXPECT_EQ(read_file("PublicKeys.db"), read_file("Alice.key") + "\r\n");
  ASSERT_EQ(form8->KeyList->count(), 1);
  EXPECT_EQ(form8->KeyList->item(0)->text(), "Alice");
  EXPECT_EQ(form->KeyBox->count(), 1);

  write_file("ALICE.key", "ALICE;MNO0UP941QOZTCJD1RV6H4RTDC9MPBFU0EGRQBLIJDO+;");
  shell.file_names = {file_name("ALICE.key")};
  form8->SpeedButton1->click();
  EXPECT_EQ(shell.calls, (Calls{open_dialog(), open_dialog(), "beep",
                                "information: Key Manager | Public key Alice.key sucessfully added to Key Data Base!",
                                open_dialog(), "beep", "error: Add public key already added to base!"}));
  EXPECT_EQ(form8->KeyList->count(), 1);
}

TEST_F(KeyManagerWindowTest, ExportAndDeleteNeedASelectionAndAYes) {
  write_file("PublicKeys.db", "Alice;keyA;\r\nBob;keyB;\r\n../evil;keyE;\r\n");
  form8->FormShow();
  ASSERT_EQ(form8->KeyList->count(), 3);
  const std::string none = "error: Not one Recipient Public key selected or Base is empty! [Yes]";
  shell.answers = {QMessageBox::Yes, QMessageBox::Yes};
  form8->SpeedButton2->click();
  form8->SpeedButton3->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", none, "beep", none}));

  shell.calls.clear();
  form8->KeyList->setCurrentRow(1);
  shell.answers = {QMessageBox::No, QMessageBox::Yes};
  form8->SpeedButton2->click();
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));
  form8->SpeedButton2->click();
  EXPECT_EQ(read_file("Bob.key"), "Bob;keyB;");
  const std::string export_question = "question: Key Manager | Export selected key to file? [question icon, Yes/No]";
  EXPECT_EQ(shell.calls, (Calls{export_question, export_question, "information: Key Manager | Key export successfully!"}));

  // An owner brought in by someone else's key file never steers the export.
  shell.calls.clear();
  form8->KeyList->setCurrentRow(2);
  shell.answers = {QMessageBox::Yes};
  form8->SpeedButton2->click();
  EXPECT_EQ(shell.calls, (Calls{export_question, "beep", kOwnerNotAFileName}));
  EXPECT_FALSE(std::filesystem::exists(path("../evil.key")));

  shell.calls.clear();
  form8->KeyList->setCurrentRow(1);
  shell.answers = {QMessageBox::Yes};
  form8->SpeedButton3->click();
  EXPECT_EQ(read_file("PublicKeys.db"), "Alice;keyA;\r\n../evil;keyE;\r\n");
  EXPECT_EQ(form8->KeyList->count(), 2);
  EXPECT_EQ(form->KeyBox->count(), 2);
  EXPECT_EQ(shell.calls,
            Calls{"question: Key Manager | Delete selected public key from base? [question icon, Yes/No]"});
}

// Nothing is chosen for the user: a list that takes the focus has no current row, and a row
// that is current without being selected (Ctrl+click takes the selection away) is refused like
// no row at all. A click selects, shows the row highlighted, and that row is the one acted on.
TEST_F(KeyManagerWindowTest, ExportAndDeleteActOnlyOnTheRowTheUserSelected) {
  const std::string database = "Alice;keyA;\r\nBob;keyB;\r\n";
  write_file("PublicKeys.db", database);
  const auto click_row = [this](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect place = form8->KeyList->visualItemRect(form8->KeyList->item(row));
    QTest::mouseClick(form8->KeyList->viewport(), Qt::LeftButton, modifiers, place.center());
  };
  // Closed however the steps end, so that a failing step cannot leave the dialog open.
  when_shown(form8, [&] {
    [&] {
      form8->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(form8));
      form8->KeyList->setFocus(Qt::TabFocusReason);
      EXPECT_TRUE(form8->KeyList->hasFocus());
      EXPECT_EQ(form8->KeyList->currentRow(), -1);
      EXPECT_TRUE(form8->KeyList->selectedItems().isEmpty());
      form8->SpeedButton2->click();
      form8->SpeedButton3->click();
      ASSERT_EQ(form8->KeyList->count(), 2);

      click_row(1);
      EXPECT_TRUE(form8->KeyList->item(1)->isSelected());
      click_row(1, Qt::ControlModifier);
      EXPECT_EQ(form8->KeyList->currentRow(), 1);
      EXPECT_FALSE(form8->KeyList->item(1)->isSelected());
      form8->SpeedButton2->click();
      form8->SpeedButton3->click();
      EXPECT_EQ(read_file("PublicKeys.db"), database);

      click_row(1);
      form8->SpeedButton3->click();
    }();
    form8->SpeedButton4->click();
  });
  const std::string none = "error: Not one Recipient Public key selected or Base is empty! [Yes]";
  shell.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
  form->KeyMan->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", none, "beep", none, "beep", none, "beep", none,
                                "question: Key Manager | Delete selected public key from base? [question icon, Yes/No]"}));
  EXPECT_EQ(read_file("PublicKeys.db"), "Alice;keyA;\r\n");
  EXPECT_FALSE(std::filesystem::exists(path("Alice.key")));
  EXPECT_FALSE(std::filesystem::exists(path("Bob.key")));
}

TEST_F(KeyManagerWindowTest, DeletingTheOnlyLineEmptiesFileAndLists) {
  write_file("PublicKeys.db", "Alice;keyA;\r\n");
  form8->FormShow();
  form->RefillKeyBox();
  form8->KeyList->setCurrentRow(0);
  shell.answers = {QMessageBox::Yes};
  form8->SpeedButton3->click();
  EXPECT_EQ(read_file("PublicKeys.db"), "");
  EXPECT_EQ(form8->KeyList->count(), 0);
  EXPECT_EQ(form->KeyBox->count(), 0);
}

// ---- TForm9: signature ----

TEST_F(MessageWindowsTest, SignatureDialogHandsOwnerAndPasswordOn) {
  form9->BitBtn1->click();
  form9->Edit1->setText("Alice");
  form9->BitBtn1->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Key Owner parameter missing!", "beep",
                                "error: Password parameter missing!"}));
  EXPECT_TRUE(form->OwnerName.empty());
  form9->Edit2->setText("pw");
  form9->BitBtn1->click();
  EXPECT_EQ(form->OwnerName, "Alice");
  EXPECT_EQ(form->SecretPassPhrase, "pw");
  EXPECT_EQ(form9->Edit1->text(), "Alice");

  form->OwnerName = "kept";
  form9->BitBtn2->click();
  EXPECT_TRUE(form9->Edit1->text().isEmpty());
  EXPECT_TRUE(form9->Edit2->text().isEmpty());
  EXPECT_EQ(form->OwnerName, "kept");
}

// ---- TForm11: expiry date ----

TEST_F(MessageWindowsTest, ExpiryDateDialog) {
  const std::string question =
      "question: Key time expiring | You sure of correctness of specifieded date? Continue? [question icon, Yes/No]";
  when_shown(form11, [this] {
    EXPECT_EQ(form11->Edit1->text().size(), 8);
    type(form11->MaskEdit1, "320107");
    form11->BitBtn1->click();
    EXPECT_EQ(form11->mask_text(), "  /  /  ");
    type(form11->MaskEdit1, "151307");
    form11->BitBtn1->click();
    type(form11->MaskEdit1, "310207");
    shell.answers = {QMessageBox::No, QMessageBox::Yes};
    form11->BitBtn1->click();  // No: stays open
    EXPECT_TRUE(form11->isVisible());
    form11->BitBtn1->click();
  });
  form2->ExpiringClick();
  EXPECT_EQ(form2->ExpiryText, "31/02/07");
  EXPECT_TRUE(form2->ExpirySet);
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Number of day entered not valid!", "beep",
                                "information: Key time expiring | Number of month entered not valid!", question,
                                question}));

  when_shown(form11, [this] { form11->BitBtn2->click(); });
  form2->ExpiringClick();
  EXPECT_FALSE(form2->ExpirySet);
  EXPECT_EQ(form2->ExpiryText, "31/02/07");
}

}  // namespace
}  // namespace kestrel::app::testing
