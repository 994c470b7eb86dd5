// TForm8, "Key Manager": imports a correspondent's key file into "PublicKeys.db" of the
// working folder, exports a line back into a key file there, deletes a line; keeps its list
// and, through its caller, the recipient list in step with the file. Entry n of KeyList is
// line n of the database.
#pragma once
#include "keys/key_db.h"
#include "shell.h"

#include <QDialog>

#include <filesystem>
#include <functional>

class QListWidget;
class QToolButton;

namespace kestrel::app {

class TForm8 : public QDialog {
  Q_OBJECT

 public:
  // folder: the working folder, which holds the database and receives exported key files;
  // the open dialog starts there. keys_changed: refreshes the recipient list after a change
  // of the database.
  TForm8(Shell& shell, std::filesystem::path folder, std::function<void()> keys_changed, QWidget* parent = nullptr);

  QListWidget* KeyList = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // add
  QToolButton* SpeedButton2 = nullptr;  // export
  QToolButton* SpeedButton3 = nullptr;  // delete
  QToolButton* SpeedButton4 = nullptr;  // close

 public slots:
  void FormShow();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh_lists();
  void fill_key_list();
  int selected_position() const;

  std::filesystem::path database() const { return folder_ / kPublicKeysFile; }

  Shell& shell_;
  const std::filesystem::path folder_;
  const std::function<void()> keys_changed_;
};

}  // namespace kestrel::app
