/*
 * Draws the program's pictures from one compiled-in SVG: logo_mark renders it into a transparent
 * pixmap sized for the device pixel ratio, logo_icon collects marks at seven sizes, and
 * logo_banner puts the mark left of a word whose font shrinks to fit. The resource is registered
 * on the first call to logo_mark, which every picture goes through.
 */
#include "logo.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>

// The mark is compiled into this static library; its resource must be registered by hand.
static void register_logo_resource() { Q_INIT_RESOURCE(kestrelcode); }

namespace kestrel::app {
namespace {

const QString kMarkResource = QStringLiteral(":/kestrelcode/kestrelcode.svg");

QPixmap transparent_pixmap(QSize size, qreal ratio) {
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QFont banner_font(int height) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // The word is drawn at about 55% of the banner height, for example 11/20 of a 40 px banner gives
  // 22 px.
  font.setPixelSize(height * 11 / 20);
  return font;
}

}  // namespace

QPixmap logo_mark(int size, qreal device_pixel_ratio) {
  // A function-local static is initialised once and thread-safely, so the resource is registered
  // before the first render and never again.
  static const bool registered = (register_logo_resource(), true);
  (void)registered;
  QPixmap pixmap = transparent_pixmap(QSize(size, size), device_pixel_ratio);
  QSvgRenderer renderer(kMarkResource);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return pixmap;
}

QIcon logo_icon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(logo_mark(size));
  return icon;
}

QPixmap logo_banner(int height, int max_width, const QColor& text_colour, qreal device_pixel_ratio) {
  const QString word = QStringLiteral("Kestrelcode");
  const int gap = height / 5;
  QFont font = banner_font(height);
  // Banner width is the square mark (height wide), the gap, the word's advance and two spare
  // pixels. The font drops one pixel at a time until it fits or reaches 8 px, so a very small
  // max_width can still be exceeded.
  const auto width_with = [&](const QFont& f) { return height + gap + QFontMetrics(f).horizontalAdvance(word) + 2; };
  while (width_with(font) > max_width && font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 1);
  const int width = width_with(font);
  QPixmap pixmap = transparent_pixmap(QSize(width, height), device_pixel_ratio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.drawPixmap(0, 0, logo_mark(height, device_pixel_ratio));
  painter.setFont(font);
  painter.setPen(text_colour);
  painter.drawText(QRect(height + gap, 0, width - height - gap, height), Qt::AlignLeft | Qt::AlignVCenter, word);
  return pixmap;
}

}  // namespace kestrel::app
