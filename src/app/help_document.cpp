/*
 * Finds the help file to open. Readme.rtf in the working folder comes first. Otherwise the user
 * guide, given or found under ../share/kestrelcode beside the executable, is returned as a
 * canonical path. Failing both, the Readme path is returned.
 */
#include "help_document.h"

#include "qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kestrel::app {

QString installed_user_guide() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../share/kestrelcode/user-guide.html"));
}

QString help_document(const std::filesystem::path& working_folder, const QString& installed_guide) {
  const QString readme = QDir(from_path(working_folder)).absoluteFilePath(QStringLiteral("Readme.rtf"));
  if (QFileInfo::exists(readme)) return readme;
  const QString guide = installed_guide.isEmpty() ? installed_user_guide() : installed_guide;
  if (QFileInfo::exists(guide)) return QFileInfo(guide).canonicalFilePath();
  return readme;  // nothing to open: the shell ignores a missing document
}

}  // namespace kestrel::app
