// Small pieces of look shared by the windows.
#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace kestrel::app {

// Silver (RGB C0 C0 C0): disabled confirmation boxes, the about window, the splash lettering.
inline const QColor kSilver(0xC0, 0xC0, 0xC0);

inline QLabel* bold_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace kestrel::app
