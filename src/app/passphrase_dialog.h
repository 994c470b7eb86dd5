// TForm3, "Check Secret Password": asks for the passphrase of the key a message was encrypted
// to and hands it back to its caller; closing the window other than by "&Check" hands none.
// A double click on a ".sec" file of the working folder fills the edit box with the
// passphrase saved there.
#pragma once
#include "secret_text.h"
#include "shell.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrel::app {

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  // folder: where the ".sec" files are listed from (the working folder).
  TForm3(Shell& shell, std::filesystem::path folder, QWidget* parent = nullptr);

  // What one showing collected.
  struct Answer {
    std::optional<HandedSecret> passphrase;  // the text of Edit1 at "&Check", empty included
    std::optional<HandedSecret> file_line;   // the first line of the passphrase file read last
  };
  // Shows the dialog modally for the key of owner.
  Answer ask(const std::string& owner);

  QLabel* Label2 = nullptr;  // "Enter Secret PassPhrase to associated by :"
  QLabel* Label3 = nullptr;  // the key owner's name
  QLabel* Label1 = nullptr;  // "PassPhrase"
  QLineEdit* Edit1 = nullptr;
  QListWidget* PassFile = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&Check"
  QCheckBox* WM = nullptr;         // "Without mask"

 public slots:
  void FormShow();
  void BitBtn1Click();
  void WMClick();
  void PassFileDblClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fill_file_list();

  Shell& shell_;
  const std::filesystem::path folder_;
  std::string owner_;
  Answer answer_;
  bool listed_ = false;
};

}  // namespace kestrel::app
