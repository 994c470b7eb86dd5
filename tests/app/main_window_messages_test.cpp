// The main window's encrypt, decrypt, key creation and key manager commands.
#include "message_windows_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kestrel::app::testing {
namespace {

std::string status(const TForm1& window) { return window.Status->text().toStdString(); }

// Makes a key for Alice before each test. Its returned text is what the encrypted block must carry
// as the key.
class MainWindowMessagesTest : public MessageWindowsTest {
 protected:
  void SetUp() override {
    MessageWindowsTest::SetUp();
    alice_key = make_key("Alice", "alice pass");
  }
  void choose(const QString& recipient) {
    // An empty name sets index -1, meaning no recipient. findText also returns -1 for a name not
    // in the list, so an unlisted name also clears the choice.
    window->KeyBox->setCurrentIndex(recipient.isEmpty() ? -1 : window->KeyBox->findText(recipient));
  }
  std::string alice_key;
};

TEST_F(MainWindowMessagesTest, CommandsAreEnabled) {
  for (QToolButton* button : {window->EncB, window->DecB, window->Keys, window->KeyMan}) EXPECT_TRUE(button->isEnabled());
  for (const char* name : {"Encryptmessage1", "Decryptmessage1", "Createnewkey1", "Keymanager1"})
    EXPECT_TRUE(window->findChild<QAction*>(name)->isEnabled()) << name;
}

TEST_F(MainWindowMessagesTest, EncryptThenDecryptRestoresTheField) {
  // Leading and trailing spaces, an empty line and non-ASCII UTF-8 bytes must all survive
  // encryption and decryption unchanged.
  const Lines message{"Dear Alice,", "", "  the key is under the mat.  ", "caf\xc3\xa9 \xe2\x82\xac"};
  window->set_message_lines(message);
  choose("Alice");
  window->EncB->click();
  EXPECT_EQ(status(*window), "Message successfully encrypt.");
  const Lines block = window->message_lines();
  // The block starts with a header line, the recipient's name and that recipient's key text, and
  // has at least six lines in all.
  ASSERT_GE(block.size(), 6u);
  EXPECT_EQ(block[0], "     ------ Begin Info -------");
  EXPECT_EQ(block[1], "Alice");
  EXPECT_EQ(block[2], alice_key);
  EXPECT_EQ(window->OwnerName, "Alice");
  EXPECT_EQ(window->PublicKeyText, alice_key);

  check_passphrase("alice pass");
  window->DecB->click();
  EXPECT_EQ(window->message_lines(), message);
  EXPECT_EQ(status(*window), "Message successfully decrypt.");
  // The dialog showed the block's owner, and its passphrase field is empty again afterwards.
  EXPECT_EQ(passphrase_dialog->Label3->text(), "Alice");
  EXPECT_TRUE(passphrase_dialog->Edit1->text().isEmpty());
  // An empty record shows that no beep or error occurred, and no temp.mes is left in the working
  // folder.
  EXPECT_EQ(shell.calls, Calls{});
  EXPECT_FALSE(std::filesystem::exists(path("temp.mes")));
}

TEST_F(MainWindowMessagesTest, EncryptRefusals) {
  window->set_message_lines({"text"});
  // The three refusals, in order: no recipient chosen, an empty message, then a recipient whose
  // key is no longer in the database.
  choose("");
  window->EncB->click();
  window->set_message_lines({});
  choose("Alice");
  window->EncB->click();
  // Chosen in the list, but removed from the database outside the program.
  window->set_message_lines({"text"});
  // Empties the database while KeyBox still lists Alice.
  write_file("PublicKeys.db", "");
  window->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Encrypting procedure abort. Not select recipient!", "beep",
                                "error: Encrypting procedure abort. Message missing!", "beep",
                                "error: Invalid Public Key!"}));
  EXPECT_EQ(window->message_lines(), Lines{"text"});
  // No refusal leaves a public key behind.
  EXPECT_TRUE(window->PublicKeyText.empty());
}

TEST_F(MainWindowMessagesTest, RememberedPassphraseAfterClosingWithoutCheck) {
  window->set_message_lines({"first"});
  choose("Alice");
  window->EncBClick();
  check_passphrase("alice pass");
  window->DecBClick();
  ASSERT_EQ(window->message_lines(), Lines{"first"});

  window->set_message_lines({"second"});
  window->EncBClick();
  // This time the dialog is closed without checking, and decryption still uses the passphrase
  // remembered from the first round.
  close_passphrase_dialog();
  window->DecBClick();
  EXPECT_EQ(window->message_lines(), Lines{"second"});
  EXPECT_EQ(window->SecretPassPhrase, "alice pass");

  // "&Check" with nothing typed hands on an empty passphrase.
  window->set_message_lines({"third"});
  window->EncBClick();
  const Lines block = window->message_lines();
  // Checking with nothing typed replaces the remembered passphrase, so decryption fails and the
  // block stays in the field.
  check_passphrase("");
  window->DecBClick();
  EXPECT_EQ(window->message_lines(), block);
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: You entered not correct password. Message not decrypted!"}));
}

TEST_F(MainWindowMessagesTest, DecryptRefusalsLeaveTheField) {
  window->set_message_lines({"not a block"});
  window->DecB->click();

  window->set_message_lines({"secret"});
  choose("Alice");
  window->EncBClick();
  Lines block = window->message_lines();
  // An added character damages the body of the block.
  block[5].insert(3, "x");  // an added character
  window->set_message_lines(block);
  check_passphrase("alice pass");
  window->DecB->click();
  EXPECT_EQ(window->message_lines(), block);

  block[5] = "MK7X";  // a body of 3 bytes: the cipher's own error through the default handler
  window->set_message_lines(block);
  check_passphrase("alice pass");
  window->DecB->click();
  EXPECT_EQ(window->message_lines(), block);
  // The errors follow the order of the three attempts.
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Bad encrypt message or not encrypt message!", "beep",
                                "error: The message is damaged: its decrypted text is not well formed. Message not "
                                "decrypted!",
                                "beep", "error: Blowfish: Input not valid - too short"}));
}

TEST_F(MainWindowMessagesTest, AUsersOwnTempMesIsNeverTouched) {
  // A file of the same name as the working file, created by the user, must survive a full encrypt
  // and decrypt unchanged.
  write_file("temp.mes", "my own notes");
  window->set_message_lines({"x"});
  choose("Alice");
  window->EncBClick();
  check_passphrase("alice pass");
  window->DecBClick();
  EXPECT_EQ(read_file("temp.mes"), "my own notes");
}

// As a new user would: Bob makes his key with a random passphrase, imports it in the key
// manager, Alice's message to him is decrypted with the passphrase file his key left behind.
TEST_F(MainWindowMessagesTest, NewKeyImportedThenUsedWithItsPassphraseFile) {
  // The action is queued before the click, because the click blocks in the dialog's event loop
  // until the action closes it.
  when_shown(key_creation_dialog, [this] {
    key_creation_dialog->Edit1->setText("Bob");
    key_creation_dialog->SpeedButton1->click();
    key_creation_dialog->BitBtn2->click();
  });
  window->Keys->click();
  ASSERT_TRUE(std::filesystem::exists(path("Bob.key")));
  when_shown(key_manager_dialog, [this] {
    // The name is queued inside the action, so the key manager's open dialog uses it rather than
    // some earlier dialog.
    shell.file_names = {file_name("Bob.key")};
    key_manager_dialog->SpeedButton1->click();
    key_manager_dialog->SpeedButton4->click();
  });
  window->KeyMan->click();
  ASSERT_NE(window->KeyBox->findText("Bob"), -1);

  const Lines message{"Hello Bob", "", "-- Alice"};
  window->set_message_lines(message);
  choose("Bob");
  window->EncB->click();
  ASSERT_EQ(window->message_lines()[1], "Bob");
  when_shown(passphrase_dialog, [this] {
    // Exactly one passphrase file is listed. It is selected and the double-click handler is called
    // directly, as double-clicking it would do.
    ASSERT_EQ(passphrase_dialog->PassFile->count(), 1);
    passphrase_dialog->PassFile->setCurrentRow(0);
    passphrase_dialog->PassFileDblClick();
    passphrase_dialog->BitBtn1->click();
  });
  window->DecB->click();
  EXPECT_EQ(window->message_lines(), message);
  // Both passphrase fields equal the content of Bob.sec.
  EXPECT_EQ(window->RandomPassPhrase, read_file("Bob.sec"));
  EXPECT_EQ(window->SecretPassPhrase, read_file("Bob.sec"));
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Create new key | Your key create sucessfully!",
                                "open: Select public key file | Public Key (*.key) | " + working_folder().string() +
                                    " | ",
                                "beep",
                                "information: Key Manager | Public key Bob.key sucessfully added to Key Data Base!"}));
}

// No recipient is chosen for the user, neither at start nor when the key manager refills the
// list; a refill keeps the user's own choice by name while that name is listed.
TEST_F(MainWindowMessagesTest, TheRecipientIsOnlyEverTheUsersChoice) {
  const std::string refusal = "error: Encrypting procedure abort. Not select recipient!";
  make_key("Bob", "bob pass");
  // No recipient is chosen at start.
  EXPECT_EQ(window->KeyBox->currentIndex(), -1);
  // FormShow refills the list with both keys and still chooses nobody.
  window->FormShow();
  EXPECT_EQ(window->KeyBox->count(), 2);
  EXPECT_EQ(window->KeyBox->currentIndex(), -1);
  EXPECT_TRUE(window->KeyBox->currentText().isEmpty());
  window->set_message_lines({"for nobody yet"});
  window->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", refusal}));
  EXPECT_EQ(window->message_lines(), Lines{"for nobody yet"});

  // The user picks Bob; a key for Aaron, imported in the key manager, moves him down the list.
  window->KeyBox->setCurrentIndex(window->KeyBox->findText("Bob"));
  // Emitting activated marks Bob as the user's own choice.
  emit window->KeyBox->activated(window->KeyBox->currentIndex());
  key_creation_dialog->Edit1->setText("Aaron");
  key_creation_dialog->Edit2->setText("aaron pass");
  key_creation_dialog->Edit3->setText("aaron pass");
  // The key is created through the handler directly, without showing the dialog.
  key_creation_dialog->BitBtn2Click();
  key_manager_dialog->FormShow();
  shell.file_names = {file_name("Aaron.key")};
  key_manager_dialog->SpeedButton1->click();
  ASSERT_EQ(window->KeyBox->count(), 3);
  EXPECT_EQ(window->KeyBox->currentText(), "Bob");
  // Aaron and Alice now come before Bob, so his index moves from 1 to 2, but the choice follows
  // his name.
  EXPECT_EQ(window->KeyBox->currentIndex(), 2);

  // Bob's key deleted: nobody is chosen in his place.
  key_manager_dialog->KeyList->setCurrentRow(1);
  ASSERT_EQ(key_manager_dialog->KeyList->currentItem()->text(), "Bob");
  // The queued Yes answers the question that confirms the deletion.
  shell.answers = {QMessageBox::Yes};
  key_manager_dialog->SpeedButton3->click();
  EXPECT_EQ(window->KeyBox->count(), 2);
  EXPECT_EQ(window->KeyBox->currentIndex(), -1);
  // The record is cleared so that the refusal is checked on its own.
  shell.calls.clear();
  window->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", refusal}));
}

// Every file lives in the working folder, wherever the process's current directory is: a
// database there, with another key for Alice and a name of its own, is never read.
TEST_F(MainWindowMessagesTest, FlowsUseTheWorkingFolderWhereverTheProcessIs) {
  // The decoy folder lies inside the process folder and is removed at the end, so TearDown's check
  // that the folder is empty still passes.
  const std::filesystem::path decoy = process_folder() / "decoy";
  std::filesystem::create_directory(decoy);
  const std::string other_key = make_key("Mallory", "mallory pass");
  std::filesystem::remove(path("PublicKeys.db"));
  write_file("PublicKeys.db", "Alice;" + alice_key + ";\r\n");
  // The decoy database gives Alice another key and adds Mallory. If it were read, the list would
  // have two names and the block would carry the other key.
  std::ofstream(decoy / "PublicKeys.db", std::ios::binary) << "Alice;" + other_key + ";\r\nMallory;" + other_key + ";\r\n";
  std::filesystem::current_path(decoy);

  window->FormShow();
  EXPECT_EQ(window->StartDir, working_folder().string());
  EXPECT_EQ(window->KeyBox->count(), 1);
  choose("Alice");
  window->set_message_lines({"for Alice"});
  window->EncB->click();
  EXPECT_EQ(window->message_lines()[2], alice_key);
  key_manager_dialog->FormShow();
  EXPECT_EQ(key_manager_dialog->KeyList->count(), 1);
  // None of the flows changed the process's current directory.
  EXPECT_EQ(std::filesystem::current_path(), decoy);

  // The process folder is restored before TearDown checks it.
  std::filesystem::current_path(process_folder());
  std::filesystem::remove_all(decoy);
  EXPECT_EQ(shell.calls, Calls{});
}

TEST_F(MainWindowMessagesTest, KeyCommandsOpenTheirDialogs) {
  // Each action is queued before its click, because the click blocks in the dialog's event loop
  // until the action ends it.
  when_shown(key_creation_dialog, [this] { key_creation_dialog->BitBtn1->click(); });
  window->Keys->click();
  when_shown(key_manager_dialog, [this] {
    // The key manager lists only the key made for Alice in SetUp.
    EXPECT_EQ(key_manager_dialog->KeyList->count(), 1);
    key_manager_dialog->SpeedButton4->click();
  });
  window->KeyMan->click();
  EXPECT_EQ(shell.calls, Calls{});
}

}  // namespace
}  // namespace kestrel::app::testing
