// The main window's title clock: the application title, then the date and time in the user's
// locale formats, with seconds so that the title visibly ticks.
#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kestrel::app {

QString title_clock_caption(const QString& application_title, const QDateTime& now,
                            const QLocale& locale = QLocale::system());

}  // namespace kestrel::app
