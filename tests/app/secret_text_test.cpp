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

// A dialog hands a secret back by moving it. A short one lives inside the string object, and
// an ordinary move would copy it out and leave it there; a long one moves its block along.
TEST(SecretText, HandedSecretLeavesNothingBehindWhenMoved) {
  for (const std::string& secret : {std::string("short pw"), std::string(100, 'p')}) {
    SCOPED_TRACE(secret.size());
    HandedSecret source(secret);
    const std::string& left = source.get();
    HandedSecret moved(std::move(source));
    EXPECT_EQ(moved.get(), secret);
    EXPECT_TRUE(left.empty());
    for (std::size_t i = 0; i < left.capacity(); ++i) EXPECT_EQ(left.data()[i], '\0') << "at " << i;

    HandedSecret target(std::string("an older secret"));
    target = std::move(moved);
    EXPECT_EQ(target.get(), secret);
    for (std::size_t i = 0; i < moved.get().capacity(); ++i) EXPECT_EQ(moved.get().data()[i], '\0') << "at " << i;
  }
}

// The window's copy is replaced; its old bytes are overwritten where they were.
TEST(SecretText, KeepSecretWipesTheOldOneInPlace) {
  std::string kept(40, 'o');
  const char* const block = kept.data();
  keep_secret(kept, HandedSecret(std::string(10, 'n')));
  EXPECT_EQ(kept, std::string(10, 'n'));
  ASSERT_EQ(kept.data(), block);
  for (std::size_t i = 10; i < 40; ++i) EXPECT_EQ(block[i], '\0') << "at " << i;
}

}  // namespace
}  // namespace kestrel::app::testing
