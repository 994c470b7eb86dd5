#include "file_locations.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace kestrel::app {

QString dialog_start_folder() {
#ifdef _WIN32
  return QDir::rootPath();
#else
  return QDir::homePath();
#endif
}

QStringList dropped_local_files(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths += url.toLocalFile();
  return paths;
}

}  // namespace kestrel::app
