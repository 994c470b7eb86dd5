#include "qt_text.h"

#include "platform/lossless_text.h"

#include <QFile>

namespace kestrel::app {

QString to_qstring(std::string_view bytes) {
  const std::u32string text = decode_lossless(bytes);
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_bytes(const QString& text) {
  // toUcs4 joins surrogate pairs and turns unpaired surrogates into U+FFFD.
  const QList<uint> code_points = text.toUcs4();
  std::u32string utf32(code_points.begin(), code_points.end());
  return encode_lossless(utf32);
}

std::filesystem::path to_path(const QString& file_name) {
#ifdef _WIN32
  return std::filesystem::path(file_name.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(file_name).toStdString());
#endif
}

}  // namespace kestrel::app
