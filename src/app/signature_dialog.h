// TForm9, "Create signature": collects the owner name and password of the user's own key and
// hands them back to its caller. Nothing in the program opens it.
#pragma once
#include "secret_text.h"
#include "shell.h"

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::app {

class TForm9 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm9(Shell& shell, QWidget* parent = nullptr);

  struct Answer {
    std::string owner;
    HandedSecret password;
  };
  // Shows the dialog modally: what "&Create" took, nothing when discarded or closed.
  std::optional<Answer> ask();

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
  std::optional<Answer> answer_;
};

}  // namespace kestrel::app
