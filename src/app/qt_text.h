// Text at the window boundary: the core's byte strings shown as QString and back, without
// loss (see platform/lossless_text.h), and file names from dialogs as paths.
#pragma once
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel::app {

// The text widgets take U+FDD0 and U+FDD1 as frame marks and would drop them; those two
// come as escapes of their bytes, so that even they save back unchanged.
QString to_qstring(std::string_view bytes);
std::string to_bytes(const QString& text);

// A file name as the file system knows it (the local 8-bit encoding on Unix).
std::filesystem::path to_path(const QString& file_name);
QString from_path(const std::filesystem::path& path);

}  // namespace kestrel::app
