// The main window with its key and message dialogs, driven offscreen through the scripted
// shell in a fresh working folder. A modal dialog is answered by an action queued before the
// command that opens it; the action runs inside the dialog's own event loop.
#pragma once
#include "expiry_date_dialog.h"
#include "key_creation_dialog.h"
#include "key_manager_dialog.h"
#include "main_window_fixture.h"
#include "passphrase_dialog.h"
#include "signature_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>

namespace kestrel::app::testing {

class MessageWindowsTest : public MainWindowTest {
 protected:
  using Lines = std::vector<std::string>;
  using Calls = std::vector<std::string>;

  void SetUp() override {
    MainWindowTest::SetUp();
    TForm1::Dialogs dialogs;
    dialogs.key_creation = key_creation_dialog = new TForm2(shell, working_folder(), window->EC, window.get());
    dialogs.passphrase = passphrase_dialog = new TForm3(shell, working_folder(), window.get());
    dialogs.key_manager = key_manager_dialog =
        new TForm8(shell, working_folder(), [this] { window->RefillKeyBox(); }, window.get());
    dialogs.signature = signature_dialog = new TForm9(shell, window.get());
    expiry_date_dialog = new TForm11(shell, window.get());
    key_creation_dialog->set_expiry_dialog(expiry_date_dialog);
    window->set_dialogs(dialogs);
  }

  // "&Check" with a typed passphrase, or the title bar's close without it.
  void check_passphrase(const QString& passphrase) {
    when_shown(passphrase_dialog, [this, passphrase] {
      passphrase_dialog->Edit1->setText(passphrase);
      passphrase_dialog->BitBtn1->click();
    });
  }
  void close_passphrase_dialog() {
    when_shown(passphrase_dialog, [this] { passphrase_dialog->close(); });
  }

  // A key made with the key creation dialog, added to the database as the key manager would.
  std::string make_key(const std::string& owner, const std::string& passphrase) {
    when_shown(key_creation_dialog, [this, owner, passphrase] {
      key_creation_dialog->Edit1->setText(QString::fromStdString(owner));
      key_creation_dialog->Edit2->setText(QString::fromStdString(passphrase));
      key_creation_dialog->Edit3->setText(QString::fromStdString(passphrase));
      key_creation_dialog->BitBtn2->click();
      close_if_open(key_creation_dialog);
    });
    window->KeysClick();
    const std::string key_line = read_file(owner + ".key");
    write_file("PublicKeys.db", read_file("PublicKeys.db") + key_line + "\r\n");
    window->RefillKeyBox();
    shell.calls.clear();
    return window->PublicKeyText;
  }

  TForm2* key_creation_dialog = nullptr;
  TForm3* passphrase_dialog = nullptr;
  TForm8* key_manager_dialog = nullptr;
  TForm9* signature_dialog = nullptr;
  TForm11* expiry_date_dialog = nullptr;
};

}  // namespace kestrel::app::testing
