// TForm10, the splash window: closes after five seconds, or at the first key or click.
#include "splash_window.h"
#include "widget_style.h"

#include "logo.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrel::app {
namespace {

constexpr int kWidth = 279;
constexpr int kHeight = 169;

// The picture under the logo: what the program does, in a quiet italic line.
QPixmap tagline_picture(int width, qreal ratio) {
  const int height = 18;
  QPixmap pixmap(QSize(width, height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setItalic(true);
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(QColor(0xE0, 0x8A, 0x3C));
  painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter,
                   QStringLiteral("Public-key messages \u00B7 encrypted files"));
  return pixmap;
}

}  // namespace

TForm10::TForm10(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form10"));
  // A frameless dialog rather than a splash-screen window: Qt does not end the modal loop of a
  // dialog whose window type is SplashScreen when it is closed.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, kSilver);
  setPalette(palette);

  const qreal ratio = devicePixelRatioF();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(logo_banner(56, kWidth - 24, QColor(0xF3, 0xDC, 0xC0), ratio));
  Image1->setAlignment(Qt::AlignCenter);
  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(tagline_picture(kWidth - 24, ratio));
  Image2->setAlignment(Qt::AlignCenter);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Raised);
  Bevel1->setLineWidth(1);
  Bevel1->setMidLineWidth(0);
  Label1 = new QLabel(QStringLiteral("Version 1.8 \u00B7 9 December 2000"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setAlignment(Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 14, 12, 12);
  layout->setSpacing(6);
  layout->addWidget(Image1);
  layout->addWidget(Image2);
  layout->addStretch();
  layout->addWidget(Bevel1);
  layout->addWidget(Label1);

  // A click on any part closes the window, the pictures and labels included.
  for (QWidget* part : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                        static_cast<QWidget*>(Bevel1), static_cast<QWidget*>(Label1)})
    part->installEventFilter(this);

  if (const QScreen* screen = parent != nullptr ? parent->screen() : this->screen()) {
    const QRect available = screen->availableGeometry();
    move(available.x() + (available.width() - kWidth) / 2, available.y() + (available.height() - kHeight) / 2);
  }

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setInterval(5000);
  Timer->setSingleShot(true);
  connect(Timer, &QTimer::timeout, this, &TForm10::TimerTimer);
  Timer->start();
}

// Each way out ends the dialog as a whole (also its modal loop); the window is then released.
void TForm10::TimerTimer() { reject(); }

void TForm10::keyPressEvent(QKeyEvent*) { reject(); }

void TForm10::mousePressEvent(QMouseEvent*) { reject(); }

bool TForm10::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TForm10::closeEvent(QCloseEvent* event) {
  Timer->stop();
  QDialog::closeEvent(event);  // ends a modal showing; WA_DeleteOnClose then releases the window
}

}  // namespace kestrel::app
