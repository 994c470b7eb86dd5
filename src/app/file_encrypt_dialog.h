// TForm6, "Encrypt file(s)": encrypts every listed file with one typed key into file.ekc,
// optionally deleting each source once its .ekc is complete. The key is typed twice.
#pragma once
#include "file_crypt_dialog.h"

namespace kestrel::app {

class TForm6 : public FileCryptDialog {
  Q_OBJECT

 public:
  explicit TForm6(Shell& shell, QWidget* parent = nullptr);

  QGroupBox* ConfirmGroup = nullptr;
  QLineEdit* Edit3 = nullptr;

 public slots:
  void Edit2Change();
  void WMClick();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void reset_after_success() override;
};

}  // namespace kestrel::app
