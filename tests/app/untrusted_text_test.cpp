// Text from outside (owner names from message blocks and the key database, file names, error
// texts) shows literally in the windows: labels and message boxes take it as plain text, never
// as markup that would load images or show links.
#include "file_decrypt_dialog.h"
#include "message_windows_fixture.h"
#include "qt_shell.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

namespace kestrel::app::testing {
namespace {

using Calls = std::vector<std::string>;

// Each would show as something else than its own characters if taken as rich text.
const QString kMarkup[] = {
    QStringLiteral("<b>x</b>"),
    QStringLiteral("<img src=file:///etc/passwd>"),
    QStringLiteral("<a href=\"http://e\">x</a>"),
};

void expect_literal(const QLabel& label, const QString& text) {
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.text(), text);
}

class UntrustedTextTest : public MessageWindowsTest {};

TEST_F(UntrustedTextTest, OwnerNameOfAMessageBlockInThePassphraseDialog) {
  make_key("Alice", "alice pass");
  window->set_message_lines({"hello"});
  window->KeyBox->setCurrentIndex(window->KeyBox->findText("Alice"));
  window->EncBClick();
  const std::vector<std::string> block = window->message_lines();
  ASSERT_GE(block.size(), 2u);
  for (const QString& owner : kMarkup) {
    SCOPED_TRACE(owner.toStdString());
    std::vector<std::string> forged = block;
    forged[1] = owner.toStdString();
    window->set_message_lines(forged);
    when_shown(passphrase_dialog, [&] {
      expect_literal(*passphrase_dialog->Label3, owner);
      passphrase_dialog->close();
    });
    shell.calls.clear();
    window->DecBClick();
    EXPECT_EQ(shell.calls, (Calls{"beep", "error: You entered not correct password. Message not decrypted!"}));
    EXPECT_EQ(window->message_lines(), forged);
  }
}

TEST_F(UntrustedTextTest, RecipientNameInTheStatusLine) {
  std::string database;
  for (const QString& owner : kMarkup) database += owner.toStdString() + ";key;\r\n";
  write_file("PublicKeys.db", database);
  window->RefillKeyBox();
  for (const QString& owner : kMarkup) {
    SCOPED_TRACE(owner.toStdString());
    window->KeyBox->setCurrentIndex(window->KeyBox->findText(owner));
    emit window->KeyBox->activated(window->KeyBox->currentIndex());
    expect_literal(*window->Status, "Selected Recipient: " + owner);
  }
}

TEST_F(UntrustedTextTest, FileNameInAnErrorBoxReachesTheShellUnchanged) {
  for (const QString& name : kMarkup) {
    SCOPED_TRACE(name.toStdString());
    shell.calls.clear();
    const QString missing = file_name("missing") + QLatin1Char('/') + name;
    shell.file_names = {missing};
    window->LoadClick();
    EXPECT_EQ(shell.calls, (Calls{"open: Load from file | Text file (*.txt) | " + QDir::homePath().toStdString() + " | txt",
                                  "beep", "error: Cannot open file " + missing.toStdString()}));
  }
}

// The box the program really shows, built but not run.
TEST(QtShellBoxes, ShowTheirTextAsPlainText) {
  for (const QString& text : kMarkup) {
    SCOPED_TRACE(text.toStdString());
    const std::unique_ptr<QMessageBox> box =
        make_message_box(nullptr, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), text);
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    expect_literal(*label, text);
  }
}

// The progress label names the file being processed; a failing run leaves it in view.
TEST_F(UntrustedTextTest, FileNameInTheProgressLabel) {
  TForm7 decrypt_dialog(shell, window.get());
  const std::string name = "<b>x<img src=y>";
  write_file(name, "not an encrypted file");
  decrypt_dialog.add_files({file_name(name)});
  decrypt_dialog.Edit2->setText("key");
  decrypt_dialog.BitBtn1->click();
  QElapsedTimer timer;
  timer.start();
  while (decrypt_dialog.running() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::processEvents();
  expect_literal(*decrypt_dialog.Label1, "File proceed : " + file_name(name));
  ASSERT_FALSE(shell.calls.empty());
  EXPECT_NE(shell.calls.back().find("error: " + path(name).string()), std::string::npos) << shell.calls.back();
}

}  // namespace
}  // namespace kestrel::app::testing
