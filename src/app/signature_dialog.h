// TForm9, "Create signature": collects the owner name and password of the user's own key into
// the main window's OwnerName and SecretPassPhrase. Nothing in the program opens it.
#pragma once
#include "shell.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::app {

class TForm1;

class TForm9 : public QDialog {
  Q_OBJECT

 public:
  TForm9(Shell& shell, TForm1& main_window, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // owner name
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;      // password, masked
  QPushButton* BitBtn1 = nullptr;  // "&Create"
  QPushButton* BitBtn2 = nullptr;  // "&Discard"

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  Shell& shell_;
  TForm1& main_window_;
};

}  // namespace kestrel::app
