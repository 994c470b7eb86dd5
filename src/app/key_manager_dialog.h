// TForm8, "Key Manager": imports a correspondent's key file into "PublicKeys.db", exports a
// line back into a key file, deletes a line; keeps its list and the main window's recipient
// list in step with the file. Entry n of KeyList is line n of the database.
#pragma once
#include "shell.h"

#include <QDialog>

class QListWidget;
class QToolButton;

namespace kestrel::app {

class TForm1;

class TForm8 : public QDialog {
  Q_OBJECT

 public:
  TForm8(Shell& shell, TForm1& main_window, QWidget* parent = nullptr);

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

  Shell& shell_;
  TForm1& main_window_;
};

}  // namespace kestrel::app
