// TForm4, "About Kestrelcode.": the version and a few facts about the machine. Its two
// non-visual components read the machine once, when the window is made at program start, so
// the figures are those of that moment however late the window is opened.
#pragma once
#include "platform/mhz.h"
#include "platform/sys_info.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace kestrel::app {

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);

  const TSysInfoComp SysInfoComp1;
  const TMhz Mhz1;  // measures in the background from here on

  QLabel* Image1 = nullptr;  // the logo
  QFrame* Panel1 = nullptr;  // lowered panel holding Image2
  QLabel* Image2 = nullptr;
  QLabel* Label2 = nullptr;  // "Version 1.8 from 09.12.2000"
  // The information labels, top to bottom: Label4, Label5, Label6, Label1, Label7, Label8, Label9.
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK

 public slots:
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kestrel::app
