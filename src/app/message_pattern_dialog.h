// TForm5, "Message pattern": puts the standard heading (sender, recipient, subject and, if
// wanted, the date and time) into the main window's message field. Created once; its fields
// and check box keep their contents between showings.
#pragma once
#include "shell.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::app {

class TForm1;

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  TForm5(Shell& shell, TForm1& main_window, QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;  // "Information"
  QLineEdit* Rec = nullptr;        // recipient
  QLineEdit* Sen = nullptr;        // sender
  QLineEdit* Subj = nullptr;       // subject
  QCheckBox* CheckBox1 = nullptr;  // "Insert current date and time"
  QPushButton* BitBtn1 = nullptr;  // "&Apply"
  QPushButton* BitBtn2 = nullptr;  // "&Cancel"

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();

 private:
  Shell& shell_;
  TForm1& main_window_;
};

}  // namespace kestrel::app
