#include "title_clock.h"

namespace kestrel::app {
namespace {

// The locale's short time format, with seconds added after the minutes where it has none.
QString time_format_with_seconds(const QLocale& locale) {
  QString format = locale.timeFormat(QLocale::ShortFormat);
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QLatin1String("mm"));
  if (minutes < 0) return format + QStringLiteral(":ss");
  format.insert(minutes + 2, QStringLiteral(":ss"));
  return format;
}

}  // namespace

QString title_clock_caption(const QString& application_title, const QDateTime& now, const QLocale& locale) {
  return application_title + QStringLiteral(" - ") + locale.toString(now.date(), QLocale::ShortFormat) +
         QLatin1Char(' ') + locale.toString(now.time(), time_format_with_seconds(locale));
}

}  // namespace kestrel::app
