// Wiping the windows' copies of secrets.
#include "secret_text.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel::app::testing {
namespace {

// Overwritten in place, the free space of the block included; the block stays with the string.
TEST(SecretText, WipeOverwritesCharactersNoOneElseHolds) {
  QString alone = QString::fromLatin1("correct horse battery");
  alone.chop(8);  // " battery" stays behind in the block's free space
  const QChar* const block = alone.constData();
  wipe(alone);
  EXPECT_TRUE(alone.isEmpty());
  ASSERT_EQ(alone.constData(), block);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(block[i].unicode(), 0) << "at " << i;
}

// Characters shared with another owner, or in read-only storage, are only let go.
TEST(SecretText, WipeLeavesSharedCharactersToTheirOtherOwner) {
  const QString shown = QString::fromLatin1("shown in an edit");
  QString copy = shown;
  wipe(copy);
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(shown, QStringLiteral("shown in an edit"));

  QString literal = QStringLiteral("in read-only storage");
  wipe(literal);
  EXPECT_TRUE(literal.isEmpty());
  QString null_string;
  wipe(null_string);
  EXPECT_TRUE(null_string.isNull());
}

// An unmasked edit keeps what it held in its undo history; a cleared secret cannot come back.
TEST(SecretText, ClearedSecretCannotBeUndoneBack) {
  QLineEdit edit;
  QTest::keyClicks(&edit, "typed key");
  const QString held_elsewhere = edit.text();
  ASSERT_TRUE(edit.isUndoAvailable());
  clear_secret(edit);
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_FALSE(edit.isUndoAvailable());
  edit.undo();
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(held_elsewhere, QStringLiteral("typed key"));

  set_secret(edit, QStringLiteral("from a file"));
  EXPECT_EQ(edit.text(), QStringLiteral("from a file"));
}

}  // namespace
}  // namespace kestrel::app::testing
