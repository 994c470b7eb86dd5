// Text at the window boundary: bytes to QString and back.
#include "qt_text.h"

#include <gtest/gtest.h>

namespace kestrel::app {
namespace {

TEST(QtText, Utf8BecomesItsTextAndBack) {
  const std::string bytes = "\xC3\xA9 \xD0\x96 \xCE\xA9 \xE6\xBC\xA2 \xF0\x9F\x94\x91";  // é Ж Ω 漢 🔑
  const QString text = to_qstring(bytes);
  EXPECT_EQ(text, QString::fromUtf8("é Ж Ω 漢 🔑"));
  EXPECT_EQ(text.size(), 10);  // the key is a surrogate pair in UTF-16
  EXPECT_EQ(to_bytes(text), bytes);
}

TEST(QtText, BytesThatAreNotUtf8ComeBackUnchanged) {
  const std::string bytes = "\xCF\xF0\xE8 caf\xE9 \x80\xFF\xC3";
  const QString text = to_qstring(bytes);
  EXPECT_EQ(text.left(3), QString::fromUtf16(u"\uF7CF\uF7F0\uF7E8"));
  EXPECT_EQ(to_bytes(text), bytes);
}

TEST(QtText, FrameMarksOfTheTextWidgetsComeAsByteEscapes) {
  const std::string bytes = "a\xEF\xB7\x90" "b\xEF\xB7\x91";  // U+FDD0, U+FDD1
  const QString text = to_qstring(bytes);
  EXPECT_EQ(text, QString::fromUtf16(u"a\uF7EF\uF7B7\uF790b\uF7EF\uF7B7\uF791"));
  EXPECT_EQ(to_bytes(text), bytes);
}

TEST(QtText, UnpairedSurrogateBecomesReplacementCharacter) {
  const QString broken = QString(QChar(0xD83D)) + "x";
  EXPECT_EQ(to_bytes(broken), "\xEF\xBF\xBDx");
}

TEST(QtText, FileNamesKeepTheirBytes) {
  const QString name = QString::fromUtf8("/tmp/Привет.txt");
  EXPECT_EQ(to_path(name).string(), "/tmp/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt");
  EXPECT_EQ(from_path(to_path(name)), name);
}

}  // namespace
}  // namespace kestrel::app
