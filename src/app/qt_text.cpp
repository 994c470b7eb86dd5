#include "qt_text.h"

#include "platform/lossless_text.h"
#include "platform/path_text.h"
#include "secret_text.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace kestrel::app {

namespace {

constexpr char32_t kFrameMarks[] = {0xFDD0, 0xFDD1};

bool is_frame_mark(char32_t c) {
  return std::find(std::begin(kFrameMarks), std::end(kFrameMarks), c) != std::end(kFrameMarks);
}

// Each frame mark becomes the three escapes of its UTF-8 bytes.
std::u32string escape_frame_marks(const std::u32string& text) {
  std::u32string escaped;
  escaped.reserve(text.size() + 2 * static_cast<std::size_t>(std::count_if(text.begin(), text.end(), is_frame_mark)));
  for (char32_t c : text) {
    if (!is_frame_mark(c)) {
      escaped += c;
      continue;
    }
    for (const char byte : encode_lossless(std::u32string(1, c)))
      escaped += kFirstByteEscape - 0x80 + static_cast<unsigned char>(byte);
  }
  return escaped;
}

}  // namespace

// Passphrases and decrypted messages pass here too: the code points on the way are wiped. The
// buffers here are sized once, so that no reallocation leaves a partial copy behind.
QString to_qstring(std::string_view bytes) {
  std::u32string decoded = decode_lossless(bytes);
  const WipedOnExit wipe_decoded(decoded);
  std::u32string text = escape_frame_marks(decoded);
  const WipedOnExit wipe_text(text);
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_bytes(const QString& text) {
  // toUcs4 joins surrogate pairs and turns unpaired surrogates into U+FFFD.
  QList<uint> code_points = text.toUcs4();
  const WipedOnExit wipe_code_points(code_points);
  std::u32string utf32(code_points.begin(), code_points.end());
  const WipedOnExit wipe_utf32(utf32);
  return encode_lossless(utf32);
}

// Qt 6 names files in UTF-8 on POSIX systems, as the platform's names are on every system.
std::filesystem::path to_path(const QString& file_name) { return path_of_text(file_name.toUtf8().toStdString()); }

QString from_path(const std::filesystem::path& path) { return QString::fromStdString(text_of_path(path)); }

}  // namespace kestrel::app
