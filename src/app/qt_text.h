// Text at the window boundary: the core's byte strings shown as QString and back, without
// loss (see platform/lossless_text.h), and file names from dialogs as paths.
#pragma once
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel::app {

QString to_qstring(std::string_view bytes);
std::string to_bytes(const QString& text);

// A file name as the file system knows it (the local 8-bit encoding on Unix).
std::filesystem::path to_path(const QString& file_name);

}  // namespace kestrel::app
