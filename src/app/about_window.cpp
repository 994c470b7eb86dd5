// TForm4, the about window: the version and the figures its components read at program start.
#include "about_window.h"
#include "widget_style.h"

#include "logo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kestrel::app {
namespace {

// The fixed size is used both for setFixedSize and for centring the window on its screen.
constexpr int kWidth = 425;
constexpr int kHeight = 279;

QLabel* make_label(const char* object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(object_name));
  // Every label is parented at creation, so Qt deletes it with the dialog.
  show_as_plain_text(label);
  return label;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("About Kestrelcode."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  // Without auto-fill the palette's Window colour set below would not be painted behind the
  // widgets.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kSilver);
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);

  // The window's pixel ratio is passed on to both logo functions.
  const qreal ratio = devicePixelRatioF();
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setLineWidth(2);
  Image2 = make_label("Image2", Panel1);
  Image2->setPixmap(logo_mark(88, ratio));
  Image2->setAlignment(Qt::AlignCenter);
  auto* panel_layout = new QVBoxLayout(Panel1);
  panel_layout->setContentsMargins(4, 4, 4, 4);
  panel_layout->addWidget(Image2);

  Image1 = make_label("Image1", this);
  Image1->setPixmap(logo_banner(40, 260, QColor(0x5A, 0x24, 0x0C), ratio));
  Label2 = make_label("Label2", this);
  Label2->setText(QStringLiteral("Version 1.8 from 09.12.2000"));
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);

  auto* heading = new QVBoxLayout;
  heading->setSpacing(6);
  // Stretches above and below keep the banner and version line centred vertically beside the
  // panel.
  heading->addStretch();
  heading->addWidget(Image1);
  heading->addWidget(Label2);
  heading->addStretch();
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(Panel1);
  // Stretch factor 1 gives the heading all width the panel does not use.
  top->addLayout(heading, 1);

  auto* information = new QVBoxLayout;
  information->setSpacing(1);
  Label4 = make_label("Label4", this);
  Label5 = make_label("Label5", this);
  Label6 = make_label("Label6", this);
  Label1 = make_label("Label1", this);
  Label7 = make_label("Label7", this);
  Label8 = make_label("Label8", this);
  Label9 = make_label("Label9", this);
  // The order of adding sets the top-to-bottom order, which is not the numeric order of the names.
  for (QLabel* label : {Label4, Label5, Label6, Label1, Label7, Label8, Label9}) information->addWidget(label);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // As default button, OK is pressed by Enter, and clicking it closes the dialog through accept.
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(information, 1);
  bottom->addWidget(BitBtn1, 0, Qt::AlignBottom);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  layout->addLayout(top);
  // This stretch takes the spare height of the fixed-size window, pushing the information block
  // and OK to the bottom.
  layout->addStretch();
  layout->addLayout(bottom);

  // The parent's screen is preferred; with no screen the position is left as it is. On an
  // available area at 0,0 of 1920×1080 the window goes to 747,400.
  if (const QScreen* screen = parent != nullptr ? parent->screen() : this->screen()) {
    const QRect available = screen->availableGeometry();
    move(available.x() + (available.width() - kWidth) / 2, available.y() + (available.height() - kHeight) / 2);
  }
}

void TForm4::showEvent(QShowEvent* event) {
  // The labels are filled before the base class shows the window, and again on every later
  // showing.
  FormShow();
  QDialog::showEvent(event);
}

void TForm4::FormShow() {
  const TSysInfoComp& info = SysInfoComp1;
  // The generic lambda lets one helper format each figure, whatever numeric type its getter
  // returns.
  const auto number = [](auto value) { return QString::number(value); };
  Label4->setText(QStringLiteral("Processor type : ") + number(info.siProcessorType()));
  Label5->setText(QStringLiteral("Number of processors : ") + number(info.siNumberOfProcessors()));
  Label6->setText(QStringLiteral("Processor level : ") + number(info.siProcessorLevel()));
  Label1->setText(QStringLiteral("Processor speed (Mhz) :") + number(Mhz1.Mhz()));
  Label7->setText(QStringLiteral("Memory load % : ") + number(info.msMemoryLoad()));
  // For major 5, minor 0 and build 2195 this reads "Os info : version : 5.0, build : 2195".
  Label8->setText(QStringLiteral("Os info : version : ") + number(info.osMajorVersion()) + QStringLiteral(".") +
                  number(info.osMinorVersion()) + QStringLiteral(", build : ") + number(info.osBuildNumber()));
  Label9->setText(QStringLiteral("Total physic memory : ") + number(info.msTotalPhys()) + QStringLiteral(" bytes"));
}

}  // namespace kestrel::app
