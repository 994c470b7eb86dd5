// TForm2, "Create new key": the user's own key from an owner name and a passphrase, typed or
// made at random (and then saved to owner + ".sec"). "&Next" writes owner + ".key"; the core
// does the checks, the derivation and the writing (keys/key_creation.h).
#pragma once
#include "shell.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace kestrel {
class TEllipticCurve;
}

namespace kestrel::app {

class TForm1;
class TForm11;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(Shell& shell, TForm1& main_window, TEllipticCurve& ec, QWidget* parent = nullptr);

  // The expiry date dialog that ExpiringClick opens (created after this one).
  void set_expiry_dialog(TForm11* form11) { form11_ = form11; }

  // Written by the expiry date dialog; not used in creating the key.
  std::string ExpiryText;
  bool ExpirySet = false;

  QLabel* Heading = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // key owner
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // passphrase, at most 60 characters
  QToolButton* SpeedButton1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit3 = nullptr;  // confirmation
  QLabel* Label4 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&Cancel"
  QPushButton* BitBtn2 = nullptr;  // "&Next"
  QCheckBox* WM = nullptr;         // "Without mask"

 public slots:
  void Edit2Change();
  void SpeedButton1Click();
  void WMClick();
  void BitBtn1Click();
  void BitBtn2Click();
  // Opens the expiry date dialog; no control is bound to it.
  void ExpiringClick();

 protected:
  // Swallows a typed ";" in Edit1: it separates the fields of a key line.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void clear_and_close(bool accepted);

  Shell& shell_;
  TForm1& main_window_;
  TEllipticCurve& ec_;
  TForm11* form11_ = nullptr;
};

}  // namespace kestrel::app
