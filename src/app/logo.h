// The program's pictures, all drawn from one SVG mark (data/kestrelcode.svg, compiled in):
// the window icon, the splash window's pictures and the about window's.
#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace kestrel::app {

// The mark, size x size device-independent pixels, sharp on high-density screens.
QPixmap logo_mark(int size, qreal device_pixel_ratio = 1.0);

// The mark at the usual icon sizes.
QIcon logo_icon();

// The mark followed by the word "Kestrelcode" in text_colour: the logo across a window. The
// word's type shrinks as needed to keep the whole banner within max_width.
QPixmap logo_banner(int height, int max_width, const QColor& text_colour, qreal device_pixel_ratio = 1.0);

}  // namespace kestrel::app
