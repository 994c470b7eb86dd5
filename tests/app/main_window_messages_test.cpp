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

std::string status(const TForm1& form) { return form.Status->text().toStdString(); }

class Form1MessagesTest : public MessageWindowsTest {
 protected:
  void SetUp() override {
    MessageWindowsTest::SetUp();
    alice_key = make_key("Alice", "alice pass");
  }
  void choose(const QString& recipient) {
    form->KeyBox->setCurrentIndex(recipient.isEmpty() ? -1 : form->KeyBox->findText(recipient));
  }
  std::string alice_key;
};

TEST_F(Form1MessagesTest, CommandsAreEnabled) {
  for (QToolButton* button : {form->EncB, form->DecB, form->Keys, form->KeyMan}) EXPECT_TRUE(button->isEnabled());
  for (const char* name : {"Encryptmessage1", "Decryptmessage1", "Createnewkey1", "Keymanager1"})
    EXPECT_TRUE(form->findChild<QAction*>(name)->isEnabled()) << name;
}

TEST_F(Form1MessagesTest, EncryptThenDecryptRestoresTheField) {
  const Lines message{"Dear Alice,", "", "  the key is under the mat.  ", "caf\xc3\xa9 \xe2\x82\xac"};
  form->set_message_lines(message);
  choose("Alice");
  form->EncB->click();
  EXPECT_EQ(status(*form), "Message successfully encrypt.");
  const Lines block = form->message_lines();
  ASSERT_GE(block.size(), 6u);
  EXPECT_EQ(block[0], "     ------ Begin Info -------");
  EXPECT_EQ(block[1], "Alice");
  EXPECT_EQ(block[2], alice_key);
  EXPECT_EQ(form->OwnerName, "Alice");
  EXPECT_EQ(form->PublicKeyText, alice_key);

  check_passphrase("alice pass");
  form->DecB->click();
  EXPECT_EQ(form->message_lines(), message);
  EXPECT_EQ(status(*form), "Message successfully decrypt.");
  EXPECT_EQ(form3->Label3->text(), "Alice");
  EXPECT_TRUE(form3->Edit1->text().isEmpty());
  EXPECT_EQ(shell.calls, Calls{});
  EXPECT_FALSE(std::filesystem::exists(path("temp.mes")));
}

TEST_F(Form1MessagesTest, EncryptRefusals) {
  form->set_message_lines({"text"});
  choose("");
  form->EncB->click();
  form->set_message_lines({});
  choose("Alice");
  form->EncB->click();
  // Chosen in the list, but removed from the database outside the program.
  form->set_message_lines({"text"});
  write_file("PublicKeys.db", "");
  form->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Encrypting procedure abort. Not select recipient!", "beep",
                                "error: Encrypting procedure abort. Message missing!", "beep",
                                "error: Invalid Public Key!"}));
  EXPECT_EQ(form->message_lines(), Lines{"text"});
  EXPECT_TRUE(form->PublicKeyText.empty());
}

TEST_F(Form1MessagesTest, RememberedPassphraseAfterClosingWithoutCheck) {
  form->set_message_lines({"first"});
  choose("Alice");
  form->EncBClick();
  check_passphrase("alice pass");
  form->DecBClick();
  ASSERT_EQ(form->message_lines(), Lines{"first"});

  form->set_message_lines({"second"});
  form->EncBClick();
  close_passphrase_dialog();
  form->DecBClick();
  EXPECT_EQ(form->message_lines(), Lines{"second"});
  EXPECT_EQ(form->SecretPassPhrase, "alice pass");

  // "&Check" with nothing typed hands on an empty passphrase.
  form->set_message_lines({"third"});
  form->EncBClick();
  const Lines block = form->message_lines();
  check_passphrase("");
  form->DecBClick();
  EXPECT_EQ(form->message_lines(), block);
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: You entered not correct password. Message not decrypted!"}));
}

TEST_F(Form1MessagesTest, DecryptRefusalsLeaveTheField) {
  form->set_message_lines({"not a block"});
  form->DecB->click();

  form->set_message_lines({"secret"});
  choose("Alice");
  form->EncBClick();
  Lines block = form->message_lines();
  block[5].insert(3, "x");  // an added character
  form->set_message_lines(block);
  check_passphrase("alice pass");
  form->DecB->click();
  EXPECT_EQ(form->message_lines(), block);

  block[5] = "MK7X";  // a body of 3 bytes: the cipher's own error through the default handler
  form->set_message_lines(block);
  check_passphrase("alice pass");
  form->DecB->click();
  EXPECT_EQ(form->message_lines(), block);
  EXPECT_EQ(shell.calls, (Calls{"beep", "error: Bad encrypt message or not encrypt message!", "beep",
                                "error: The message is damaged: its decrypted text is not well formed. Message not "
                                "decrypted!",
                                "beep", "error: Blowfish: Input not valid - too short"}));
}

TEST_F(Form1MessagesTest, AUsersOwnTempMesIsNeverTouched) {
  write_file("temp.mes", "my own notes");
  form->set_message_lines({"x"});
  choose("Alice");
  form->EncBClick();
  check_passphrase("alice pass");
  form->DecBClick();
  EXPECT_EQ(read_file("temp.mes"), "my own notes");
}

// As a new user would: Bob makes his key with a random passphrase, imports it in the key
// manager, Alice's message to him is decrypted with the passphrase file his key left behind.
TEST_F(Form1MessagesTest, NewKeyImportedThenUsedWithItsPassphraseFile) {
  when_shown(form2, [this] {
    form2->Edit1->setText("Bob");
    form2->SpeedButton1->click();
    form2->BitBtn2->click();
  });
  form->Keys->click();
  ASSERT_TRUE(std::filesystem::exists(path("Bob.key")));
  when_shown(form8, [this] {
    shell.file_names = {file_name("Bob.key")};
    form8->SpeedButton1->click();
    form8->SpeedButton4->click();
  });
  form->KeyMan->click();
  ASSERT_NE(form->KeyBox->findText("Bob"), -1);

  const Lines message{"Hello Bob", "", "-- Alice"};
  form->set_message_lines(message);
  choose("Bob");
  form->EncB->click();
  ASSERT_EQ(form->message_lines()[1], "Bob");
  when_shown(form3, [this] {
    ASSERT_EQ(form3->PassFile->count(), 1);
    form3->PassFile->setCurrentRow(0);
    form3->PassFileDblClick();
    form3->BitBtn1->click();
  });
  form->DecB->click();
  EXPECT_EQ(form->message_lines(), message);
  EXPECT_EQ(shell.calls, (Calls{"busy cursor on", "busy cursor off", "beep",
                                "information: Create new key | Your key create sucessfully!",
                                "open: Select public key file | Public Key (*.key) |  | ", "beep",
                                "information: Key Manager | Public key Bob.key sucessfully added to Key Data Base!"}));
}

// No recipient is chosen for the user, neither at start nor when the key manager refills the
// list; a refill keeps the user's own choice by name while that name is listed.
TEST_F(Form1MessagesTest, TheRecipientIsOnlyEverTheUsersChoice) {
  const std::string refusal = "error: Encrypting procedure abort. Not select recipient!";
  make_key("Bob", "bob pass");
  EXPECT_EQ(form->KeyBox->currentIndex(), -1);
  form->FormShow();
  EXPECT_EQ(form->KeyBox->count(), 2);
  EXPECT_EQ(form->KeyBox->currentIndex(), -1);
  EXPECT_TRUE(form->KeyBox->currentText().isEmpty());
  form->set_message_lines({"for nobody yet"});
  form->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", refusal}));
  EXPECT_EQ(form->message_lines(), Lines{"for nobody yet"});

  // The user picks Bob; a key for Aaron, imported in the key manager, moves him down the list.
  form->KeyBox->setCurrentIndex(form->KeyBox->findText("Bob"));
  emit form->KeyBox->activated(form->KeyBox->currentIndex());
  form2->Edit1->setText("Aaron");
  form2->Edit2->setText("aaron pass");
  form2->Edit3->setText("aaron pass");
  form2->BitBtn2Click();
  form8->FormShow();
  shell.file_names = {file_name("Aaron.key")};
  form8->SpeedButton1->click();
  ASSERT_EQ(form->KeyBox->count(), 3);
  EXPECT_EQ(form->KeyBox->currentText(), "Bob");
  EXPECT_EQ(form->KeyBox->currentIndex(), 2);

  // Bob's key deleted: nobody is chosen in his place.
  form8->KeyList->setCurrentRow(1);
  ASSERT_EQ(form8->KeyList->currentItem()->text(), "Bob");
  shell.answers = {QMessageBox::Yes};
  form8->SpeedButton3->click();
  EXPECT_EQ(form->KeyBox->count(), 2);
  EXPECT_EQ(form->KeyBox->currentIndex(), -1);
  shell.calls.clear();
  form->EncB->click();
  EXPECT_EQ(shell.calls, (Calls{"beep", refusal}));
}

TEST_F(Form1MessagesTest, KeyCommandsOpenTheirDialogs) {
  when_shown(form2, [this] { form2->BitBtn1->click(); });
  form->Keys->click();
  when_shown(form8, [this] {
    EXPECT_EQ(form8->KeyList->count(), 1);
    form8->SpeedButton4->click();
  });
  form->KeyMan->click();
  EXPECT_EQ(shell.calls, Calls{});
}

}  // namespace
}  // namespace kestrel::app::testing
