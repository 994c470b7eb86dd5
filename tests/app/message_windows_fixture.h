// The main window with its key and message dialogs, driven offscreen through the scripted
// shell in a fresh working folder. A modal dialog is answered by an action queued before the
// command that opens it; the action runs inside the dialog's own event loop.
#pragma once
#include "main_window_fixture.h"
#include "expiry_date_dialog.h"
#include "key_creation_dialog.h"
#include "passphrase_dialog.h"
#include "key_manager_dialog.h"
#include "signature_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace kestrel::app::testing {

class MessageWindowsTest : public Form1Test {
 protected:
  using Lines = std::vector<std::string>;
  using Calls = std::vector<std::string>;

  void SetUp() override {
    Form1Test::SetUp();
    form2 = new TForm2(shell, *form, form->EC, form.get());
    form3 = new TForm3(shell, *form, std::filesystem::current_path(), form.get());
    form8 = new TForm8(shell, *form, form.get());
    form9 = new TForm9(shell, *form, form.get());
    form11 = new TForm11(shell, *form2, form.get());
    form2->set_expiry_dialog(form11);
    form->set_message_dialogs(form2, form3, form8);
  }

  // Runs action once the next modal dialog's event loop is going.
  static void when_shown(QDialog* dialog, std::function<void()> action) {
    QTimer::singleShot(0, dialog, [dialog, action = std::move(action)] {
      EXPECT_TRUE(dialog->isVisible()) << "the dialog was not open";
      action();
    });
  }

  // "&Check" with a typed passphrase, or the title bar's close without it.
  void check_passphrase(const QString& passphrase) {
    when_shown(form3, [this, passphrase] {
      form3->Edit1->setText(passphrase);
      form3->BitBtn1->click();
    });
  }
  void close_passphrase_dialog() {
    when_shown(form3, [this] { form3->close(); });
  }

  // A key made by the key creation dialog, imported through the key manager's core.
  std::string make_key(const std::string& owner, const std::string& passphrase) {
    form2->Edit1->setText(QString::fromStdString(owner));
    form2->Edit2->setText(QString::fromStdString(passphrase));
    form2->Edit3->setText(QString::fromStdString(passphrase));
    form2->BitBtn2Click();
    const std::string key_line = read_file(owner + ".key");
    write_file("PublicKeys.db", read_file("PublicKeys.db") + key_line + "\r\n");
    form->RefillKeyBox();
    shell.calls.clear();
    return form->PublicKeyText;
  }

  TForm2* form2 = nullptr;
  TForm3* form3 = nullptr;
  TForm8* form8 = nullptr;
  TForm9* form9 = nullptr;
  TForm11* form11 = nullptr;
};

}  // namespace kestrel::app::testing
