// TForm3, "Check Secret Password": asks for the passphrase of the key a message was encrypted
// to. "&Check" hands it to the main window's SecretPassPhrase; closing the window any other
// way leaves the remembered one in place. A double click on a ".sec" file of the working
// folder fills the edit box with the passphrase saved there.
#pragma once
#include "shell.h"

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kestrel::app {

class TForm1;

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  // folder: where the ".sec" files are listed from (the working folder when the program started).
  TForm3(Shell& shell, TForm1& main_window, std::filesystem::path folder, QWidget* parent = nullptr);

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
  TForm1& main_window_;
  std::filesystem::path folder_;
  bool listed_ = false;
};

}  // namespace kestrel::app
