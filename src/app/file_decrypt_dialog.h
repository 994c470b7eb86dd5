// TForm7, "Decrypt file(s)": decrypts every listed .ekc file with one typed key back into the
// file it was made from, optionally deleting each input once its output is complete.
#pragma once
#include "file_crypt_dialog.h"

namespace kestrel::app {

class TForm7 : public FileCryptDialog {
  Q_OBJECT

 public:
  explicit TForm7(Shell& shell, QWidget* parent = nullptr);

 public slots:
  void WMClick();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void reset_after_success() override;
};

}  // namespace kestrel::app
