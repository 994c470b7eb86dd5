// The glyphs of the main window's tool buttons, drawn in code so that the program needs no
// icon theme and no image files.
#pragma once
#include <QIcon>
#include <QString>

namespace kestrel::app {

// The glyph for the tool button of that object name; an empty icon for an unknown name.
QIcon tool_icon(const QString& button_name);

}  // namespace kestrel::app
