// TForm5, "Message pattern": makes the standard heading (sender, recipient, subject and, if
// wanted, the date and time) that its caller puts into the message field. Created once; its
// fields and check box keep their contents between showings.
#pragma once
#include "shell.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::app {

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(Shell& shell, QWidget* parent = nullptr);

  // Shows the dialog modally: the heading's lines after "&Apply", nothing after "&Cancel".
  std::optional<std::vector<std::string>> ask();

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
  std::optional<std::vector<std::string>> heading_;
};

}  // namespace kestrel::app
