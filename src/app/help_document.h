// The document that Help > Info opens: "Readme.rtf" in the working folder when there is one,
// otherwise the user guide installed beside the program.
#pragma once
#include <QString>

#include <filesystem>

namespace kestrel::app {

// installed_guide: the user guide's path; by default share/kestrelcode/user-guide.html
// under the prefix the program was installed to (one level above its bin folder).
QString help_document(const std::filesystem::path& working_folder, const QString& installed_guide = QString());

QString installed_user_guide();

}  // namespace kestrel::app
