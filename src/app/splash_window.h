// TForm10, the splash window: borderless, black, 279 x 169, centred. It closes by itself five
// seconds after it was made (at program start), or at the first key press or mouse click on
// any part of it, and is deleted once closed, so it is never shown again.
#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

namespace kestrel::app {

class TForm10 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm10(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;  // the logo across the top
  QLabel* Image2 = nullptr;  // the picture under it
  QFrame* Bevel1 = nullptr;  // raised horizontal line
  QLabel* Label1 = nullptr;  // version and release date
  QTimer* Timer = nullptr;   // 5000 ms, running from creation

 public slots:
  void TimerTimer();

 protected:
  void keyPressEvent(QKeyEvent* event) override;    // FormKeyDown
  void mousePressEvent(QMouseEvent* event) override;  // FormMouseDown
  void closeEvent(QCloseEvent* event) override;     // FormClose
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kestrel::app
