// Where files come from in the windows: the folder the file dialogs open in, and the local
// files of a drag and drop.
#pragma once
#include <QString>
#include <QStringList>

class QMimeData;

namespace kestrel::app {

// The system drive's root on Windows; the home folder elsewhere (the root of a Unix file
// system is no place to save a message).
QString dialog_start_folder();

// The local file paths among dropped data, in their order; empty for anything else.
QStringList dropped_local_files(const QMimeData* data);

}  // namespace kestrel::app
