/*
 * Chooses the folder where file dialogs open, root or home, from a platform setting. Also takes
 * the local file paths out of dropped data, skipping URLs that are not files.
 */
#include "file_locations.h"

#include "platform/desktop_environment.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace kestrel::app {

QString dialog_start_folder() { return file_dialogs_start_at_root() ? QDir::rootPath() : QDir::homePath(); }

QStringList dropped_local_files(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths += url.toLocalFile();
  return paths;
}

}  // namespace kestrel::app
