// Small pieces of look shared by the windows.
#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace kestrel::app {

// Silver (RGB C0 C0 C0): disabled confirmation boxes, the about window, the splash lettering.
inline const QColor kSilver(0xC0, 0xC0, 0xC0);

// Labels whose text is set while the program runs show it as plain text: an owner name, a file
// name or an error text from outside that looks like markup would otherwise be taken as rich
// text, with its images loaded and its links shown.
inline void show_as_plain_text(QLabel* label) { label->setTextFormat(Qt::PlainText); }

inline QLabel* bold_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  show_as_plain_text(label);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace kestrel::app
