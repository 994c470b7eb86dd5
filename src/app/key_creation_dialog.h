// TForm2, "Create new key": the user's own key from an owner name and a passphrase, typed or
// made at random (and then saved to owner + ".sec"). "&Next" writes owner + ".key"; the core
// does the checks, the derivation and the writing (keys/key_creation.h). The new public key
// and the random passphrase go back to the caller.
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
class QProgressBar;
class QPushButton;
class QToolButton;

namespace kestrel {
class TEllipticCurve;
}

namespace kestrel::app {

class TForm11;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  // folder: where the key and passphrase files are written (the working folder).
  TForm2(Shell& shell, std::filesystem::path folder, TEllipticCurve& ec, QWidget* parent = nullptr);

  // The expiry date dialog that ExpiringClick opens (created after this one).
  void set_expiry_dialog(TForm11* expiry_date_dialog) { expiry_date_dialog_ = expiry_date_dialog; }

  // What one showing made, whether it ended with a key or not.
  struct Answer {
    std::string public_key;                        // the key "&Next" created; empty if none
    std::optional<HandedSecret> random_passphrase;  // the last one made (and saved to owner + ".sec")
  };
  // Shows the dialog modally.
  Answer ask();

  // What the expiry date dialog returned; not used in creating the key.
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
  const std::filesystem::path folder_;
  TEllipticCurve& ec_;
  TForm11* expiry_date_dialog_ = nullptr;
  Answer answer_;
};

}  // namespace kestrel::app
