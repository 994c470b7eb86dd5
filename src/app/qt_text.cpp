#include "qt_text.h"

#include "platform/lossless_text.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace kestrel::app {

namespace {

constexpr char32_t kFrameMarks[] = {0xFDD0, 0xFDD1};

std::u32string escape_frame_marks(const std::u32string& text) {
  std::u32string escaped;
  escaped.reserve(text.size());
  for (char32_t c : text) {
    if (std::find(std::begin(kFrameMarks), std::end(kFrameMarks), c) == std::end(kFrameMarks)) {
      escaped += c;
      continue;
    }
    for (const char byte : encode_lossless(std::u32string(1, c)))
      escaped += kFirstByteEscape - 0x80 + static_cast<unsigned char>(byte);
  }
  return escaped;
}

}  // namespace

QString to_qstring(std::string_view bytes) {
  const std::u32string text = escape_frame_marks(decode_lossless(bytes));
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
