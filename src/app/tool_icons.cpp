/*
 * Draws the toolbar button icons in code rather than loading image files. tool_icon looks a
 * button's object name up in a table of drawing functions, and render paints the chosen one onto
 * transparent pixmaps of several sizes. Each drawing works on a 32 x 32 grid built from a few
 * shared helpers and a fixed palette, and the painter's scale maps that grid to the pixmap size.
 * Every helper but padlock leaves its pen and brush set on the painter, so later shapes inherit
 * them unless they set their own.
 */
#include "tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace kestrel::app {
namespace {

// Every glyph is drawn on a 32 x 32 grid and scaled to the pixmap.
using Drawing = std::function<void(QPainter&)>;

// The shared palette of every glyph; kPaper fills the sheets and also punches the hole in each
// key's bow.
const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kGold(0xd8, 0xa3, 0x1d);
const QColor kBlue(0x2f, 0x6f, 0xb5);
const QColor kGreen(0x2e, 0x8b, 0x57);
const QColor kRed(0xc0, 0x39, 0x2b);

// Round caps and joins keep short strokes and single points looking like dots at small sizes.
void pen(QPainter& p, const QColor& colour, qreal width = 2.0) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A page with its top right corner cut off 6 units diagonally; it is filled with kPaper, so it
// hides whatever was drawn under it.
void sheet(QPainter& p, const QRectF& r) {
  pen(p, kInk, 1.6);
  p.setBrush(kPaper);
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.drawPath(path);
}

// Grey lines standing for text, spaced 4.5 units from 8 units below the top; every second line
// ends 4 units earlier. For a sheet at top 2 with count 3, the lines lie at y 10, 14.5 and 19.
void text_lines(QPainter& p, const QRectF& r, int count) {
  pen(p, kInk.lighter(160), 1.4);
  for (int i = 0; i < count; ++i) {
    const qreal y = r.top() + 8 + i * 4.5;
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 4, y));
  }
}

// The bow is a circle of radius 5.5 centred on at; the shaft runs from 5 to 19 units right of it,
// with teeth hanging 5 units down at 15 and 19.
void key(QPainter& p, const QPointF& at, const QColor& colour) {
  pen(p, colour.darker(140), 1.6);
  p.setBrush(colour);
  p.drawEllipse(at, 5.5, 5.5);
  p.setBrush(Qt::NoBrush);
  pen(p, colour.darker(140), 3.0);
  p.drawLine(at + QPointF(5, 0), at + QPointF(19, 0));
  p.drawLine(at + QPointF(15, 0), at + QPointF(15, 5));
  p.drawLine(at + QPointF(19, 0), at + QPointF(19, 5));
  pen(p, kPaper, 1.6);
  p.setBrush(kPaper);
  p.drawEllipse(at - QPointF(1.5, 0), 1.5, 1.5);
}

// save and restore undo the translate and scale, so the caller's coordinates are unchanged
// afterwards. The lock is drawn around the origin: the body spans -9 to 9 across and 0 to 14 down.
// At scale 0.85 placed at (22, 17), it covers x 14.35 to 29.65 and y 17 to 28.9. An open shackle
// has its right leg ending at -8 instead of reaching the body, and it is drawn shifted 6 right and
// 3 up.
void padlock(QPainter& p, const QPointF& at, qreal scale, bool open, const QColor& colour) {
  p.save();
  p.translate(at);
  p.scale(scale, scale);
  pen(p, kInk, 2.6);
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(-6, 0);
  shackle.lineTo(-6, -6);
  shackle.arcTo(QRectF(-6, -12, 12, 12), 180, -180);
  shackle.lineTo(6, open ? -8 : 0);
  if (open) p.translate(6, -3);
  p.drawPath(shackle);
  if (open) p.translate(-6, 3);
  pen(p, colour.darker(150), 1.6);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(-9, 0, 18, 14), 2, 2);
  pen(p, kInk, 2.0);
  p.drawLine(QPointF(0, 5), QPointF(0, 9));
  p.restore();
}

// The two barbs are 6 units long and start at the tip, turned 40 degrees either side of the line
// back towards the tail.
void arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& colour) {
  pen(p, colour, 3.0);
  p.drawLine(from, to);
  const QLineF shaft(to, from);
  QLineF wing = shaft;
  wing.setLength(6);
  wing.setAngle(shaft.angle() + 40);
  p.drawLine(wing);
  wing.setAngle(shaft.angle() - 40);
  p.drawLine(wing);
}

// Built once on the first call and kept for the program's life; the keys are the object names of
// the buttons, so a renamed button gets no icon.
const std::map<QString, Drawing>& drawings() {
  static const std::map<QString, Drawing> table = {
      {QStringLiteral("Keys"),
       [](QPainter& p) {
         key(p, QPointF(8, 20), kGold);
         pen(p, kGreen, 3.0);
         p.drawLine(QPointF(24, 3), QPointF(24, 13));
         p.drawLine(QPointF(19, 8), QPointF(29, 8));
       }},
      {QStringLiteral("KeyMan"),
       [](QPainter& p) {
         sheet(p, QRectF(4, 2, 22, 27));
         text_lines(p, QRectF(4, 2, 22, 27), 2);
         key(p, QPointF(9, 23), kGold);
       }},
      {QStringLiteral("EncB"),
       [](QPainter& p) {
         sheet(p, QRectF(3, 2, 18, 24));
         text_lines(p, QRectF(3, 2, 18, 24), 3);
         padlock(p, QPointF(22, 17), 0.85, false, kGold);
       }},
      {QStringLiteral("DecB"),
       [](QPainter& p) {
         sheet(p, QRectF(3, 2, 18, 24));
         text_lines(p, QRectF(3, 2, 18, 24), 3);
         padlock(p, QPointF(22, 17), 0.85, true, kGreen.lighter(130));
       }},
      {QStringLiteral("InfoB"),
       [](QPainter& p) {
         pen(p, kBlue.darker(130), 1.6);
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(16, 16), 13, 13);
         pen(p, Qt::white, 3.4);
         p.drawPoint(QPointF(16, 9.5));
         p.drawLine(QPointF(16, 14), QPointF(16, 23));
       }},
      {QStringLiteral("ExitB"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(QColor(0xb0, 0x7a, 0x4a));
         p.drawRect(QRectF(4, 3, 15, 26));
         pen(p, kGold, 2.4);
         p.drawPoint(QPointF(16, 16));
         arrow(p, QPointF(15, 16), QPointF(29, 16), kRed);
       }},
      {QStringLiteral("CopyToClip"),
       [](QPainter& p) {
         sheet(p, QRectF(3, 2, 17, 21));
         sheet(p, QRectF(12, 9, 17, 21));
         text_lines(p, QRectF(12, 9, 17, 21), 2);
       }},
      {QStringLiteral("SpeedButton1"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(QColor(0xc8, 0x9b, 0x5e));
         p.drawRoundedRect(QRectF(4, 5, 20, 25), 2, 2);
         p.setBrush(QColor(0x9a, 0xa3, 0xad));
         p.drawRoundedRect(QRectF(9, 2, 10, 6), 1.5, 1.5);
         sheet(p, QRectF(13, 12, 16, 18));
         text_lines(p, QRectF(13, 10, 16, 18), 2);
       }},
      {QStringLiteral("Patt"),
       [](QPainter& p) {
         sheet(p, QRectF(5, 2, 22, 28));
         pen(p, kBlue, 3.0);
         p.drawLine(QPointF(9, 9), QPointF(21, 9));
         p.drawLine(QPointF(9, 14), QPointF(17, 14));
         text_lines(p, QRectF(5, 12, 22, 18), 2);
       }},
      {QStringLiteral("Load"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(kGold);
         QPainterPath folder;
         folder.moveTo(2, 28);
         folder.lineTo(2, 8);
         folder.lineTo(10, 8);
         folder.lineTo(13, 11);
         folder.lineTo(26, 11);
         folder.lineTo(26, 28);
         folder.closeSubpath();
         p.drawPath(folder);
         arrow(p, QPointF(23, 2), QPointF(23, 20), kGreen);
       }},
      {QStringLiteral("Save"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(kBlue);
         p.drawRoundedRect(QRectF(3, 3, 26, 26), 2, 2);
         p.setBrush(kPaper);
         p.drawRect(QRectF(8, 3, 16, 10));
         p.setBrush(QColor(0x9a, 0xa3, 0xad));
         p.drawRect(QRectF(9, 19, 14, 10));
       }},
      {QStringLiteral("ClearMes"),
       [](QPainter& p) {
         sheet(p, QRectF(4, 2, 20, 27));
         text_lines(p, QRectF(4, 2, 20, 27), 3);
         pen(p, kRed, 3.4);
         p.drawLine(QPointF(15, 15), QPointF(29, 29));
         p.drawLine(QPointF(29, 15), QPointF(15, 29));
       }},
      {QStringLiteral("CEnc"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(kGold.lighter(130));
         p.drawRect(QRectF(2, 8, 20, 16));
         padlock(p, QPointF(22, 18), 0.8, false, kGold);
       }},
      {QStringLiteral("SpeedButton2"),
       [](QPainter& p) {
         pen(p, kInk, 1.6);
         p.setBrush(kGold.lighter(130));
         p.drawRect(QRectF(2, 8, 20, 16));
         padlock(p, QPointF(22, 18), 0.8, true, kGreen.lighter(130));
       }},
  };
  return table;
}

// The painter scales the 32-unit grid to the pixmap, so a size of 16 draws every glyph at half its
// grid size.
QPixmap render(const Drawing& draw, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  draw(painter);
  return pixmap;
}

}  // namespace

// An unknown name gives a null icon. A known one carries six pixmap sizes, from which Qt picks the
// nearest size when it displays the icon.
QIcon tool_icon(const QString& button_name) {
  const auto found = drawings().find(button_name);
  if (found == drawings().end()) return {};
  QIcon icon;
  for (int size : {16, 20, 24, 32, 48, 64}) icon.addPixmap(render(found->second, size));
  return icon;
}

}  // namespace kestrel::app
