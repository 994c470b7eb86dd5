// TForm11, "Key time expiring": an expiry date for the key being created, handed back to the
// key creation dialog that opened it. Closed through its buttons only.
#pragma once
#include "shell.h"

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace kestrel::app {

class TForm11 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm11(Shell& shell, QWidget* parent = nullptr);

  // Shows the dialog modally: the date text as entered after "&Create", nothing after
  // "&Discard".
  std::optional<std::string> ask();

  QLineEdit* Edit1 = nullptr;      // today's date, read-only
  QLineEdit* MaskEdit1 = nullptr;  // the expiry date, day/month/two-digit year
  QPushButton* BitBtn1 = nullptr;  // "&Create"
  QPushButton* BitBtn2 = nullptr;  // "&Discard"

  // The date as the dialog reads it: separators kept, blanks as spaces ("  /  /  " when empty).
  QString mask_text() const;

 public slots:
  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape does not close it: there is no close box either

 private:
  Shell& shell_;
  std::optional<std::string> date_;
};

}  // namespace kestrel::app
