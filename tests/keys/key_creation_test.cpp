// Key creation and the random passphrase, writing into a fresh folder.
#include "../vectors/known_answers.h"
#include "codec/armour.h"
#include "ec/elliptic_curve.h"
#include "keys/key_creation.h"
#include "keys/owner_file_name.h"
#include "owner_name_cases.h"
#include "platform/path_text.h"
#include "support/owner_only.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>


namespace fs = std::filesystem;

namespace kestrel {
namespace {

// The scratch member is declared before dir, so dir is taken from an already constructed folder.
// ec is shared by every call within a test, which lets a test check what creation leaves in it.
class KeyCreationTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) { return test::read_file(p); }
  std::size_t entries() const { return scratch.names().size(); }

  test::ScratchFolder scratch;
  const fs::path dir = scratch.path();
  TEllipticCurve ec;
};

// Refusals come in order. An empty owner wins even with a good passphrase, and an empty passphrase
// is reported before the confirmation. The confirmation must match exactly, with case and trailing
// spaces counting. Owners holding a path are refused.
TEST_F(KeyCreationTest, RefusalsInOrderWriteNothing) {
  const struct {
    const char *owner, *passphrase, *confirm, *refusal;
  } cases[] = {
      {"", "", "", kOwnerMissing},
      {"", "pw", "pw", kOwnerMissing},
      {"Alice", "", "", kPasswordMissing},
      {"Alice", "pw", "", kConfirmMismatch},
      {"Alice", "pw", "pW", kConfirmMismatch},
      {"Alice", "pw", "pw ", kConfirmMismatch},
      {"../Alice", "pw", "pw", kOwnerNotAFileName},
      {"sub/Alice", "pw", "pw", kOwnerNotAFileName},
  };
  for (const auto& c : cases) {
    const KeyCreation created = create_key(dir, c.owner, c.passphrase, c.confirm, ec);
    EXPECT_EQ(created.refusal, c.refusal) << c.owner << "/" << c.passphrase << "/" << c.confirm;
    EXPECT_TRUE(created.public_key.empty());
  }
  EXPECT_EQ(entries(), 0u);
  // Checks that "../Alice" did not write a key into the parent folder.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "Alice.key"));
}

// The file holds "Alice;" then the 44-character key and a final ";" with no line end. A ';' inside
// the passphrase is accepted.
TEST_F(KeyCreationTest, WritesTheKeyLineWithoutALineEnd) {
  const KeyCreation created = create_key(dir, "Alice", "pass;word", "pass;word", ec);
  ASSERT_TRUE(created.ok()) << created.refusal;
  EXPECT_EQ(created.public_key.size(), 44u);
  EXPECT_EQ(read(dir / "Alice.key"), "Alice;" + created.public_key + ";");
  EXPECT_EQ(entries(), 1u);
  // The passphrase and secret are cleared from ec after use.
  EXPECT_TRUE(ec.PassPhrase.empty());
  EXPECT_TRUE(ec.KeySecret.empty());

  // The same owner and passphrase derive the same key; the file is simply replaced.
  EXPECT_EQ(create_key(dir, "Alice", "pass;word", "pass;word", ec).public_key, created.public_key);
  // Changing one character of the passphrase gives a different key, which replaces the file's
  // line.
  const KeyCreation other = create_key(dir, "Alice", "pass;wore", "pass;wore", ec);
  EXPECT_NE(other.public_key, created.public_key);
  EXPECT_EQ(read(dir / "Alice.key"), "Alice;" + other.public_key + ";");
}

TEST_F(KeyCreationTest, OwnerAndPassphraseAreJoinedWithoutSeparator) {
  const std::string long_owner(70, 'O');
  // "Alice"+"xyz" and "Alicex"+"yz" both join to "Alicexyz" and give the same key, so nothing
  // separates owner from passphrase.
  EXPECT_EQ(create_key(dir, "Alice", "xyz", "xyz", ec).public_key, create_key(dir, "Alicex", "yz", "yz", ec).public_key);
  // A 70-character owner is accepted and names its own .key file.
  EXPECT_TRUE(create_key(dir, long_owner, "pw", "pw", ec).ok());
  EXPECT_TRUE(fs::exists(dir / (long_owner + ".key")));
}

// Key pairs made by an independent implementation (tests/vectors/keys.tsv) from owner and
// passphrase joined with nothing between them: the key file holds the same public key.
TEST_F(KeyCreationTest, KnownKeyPairsFromOwnerAndPassphrase) {
  const std::vector<test::VectorRow> rows = test::read_vector_table("keys.tsv");
  ASSERT_EQ(rows.size(), 5u);
  for (const test::VectorRow& row : rows) {
    const std::string owner = test::unhex(row.at("owner_hex"));
    const std::string passphrase = test::unhex(row.at("passphrase_hex"));
    SCOPED_TRACE(owner);
    const KeyCreation created = create_key(dir, owner, passphrase, passphrase, ec);
    ASSERT_TRUE(created.ok()) << created.refusal;
    EXPECT_EQ(created.public_key, row.at("public_key"));
    // path_of_text turns the owner text into the file name, which may hold any bytes from the
    // table.
    EXPECT_EQ(read(dir / path_of_text(owner + ".key")), owner + ";" + row.at("public_key") + ";");
  }
}

TEST_F(KeyCreationTest, RandomPassphraseFromTheSecureSource) {
  const RandomPassPhrase made = create_random_passphrase(dir, "Bob");
  ASSERT_TRUE(made.ok()) << made.refusal;
  ASSERT_EQ(made.passphrase.size(), kRandomPassPhraseLength);
  // Every character must come from this 64-character set.
  const std::string_view alphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (const char c : made.passphrase) EXPECT_NE(alphabet.find(c), std::string_view::npos);
  // Decoding must give exactly kRandomPassPhraseBytes bytes.
  const std::string bytes = Armour::TBase64().DecodeString(made.passphrase);
  ASSERT_EQ(bytes.size(), kRandomPassPhraseBytes);

  EXPECT_EQ(read(dir / "Bob.sec"), made.passphrase);
  // The .sec file holds exactly the passphrase and is readable by its owner alone.
  EXPECT_TRUE(test::owner_only(dir / "Bob.sec"));

  // A second call produces a new passphrase and replaces Bob.sec.
  EXPECT_NE(create_random_passphrase(dir, "Bob").passphrase, made.passphrase);
  // The passphrase works as any other.
  const KeyCreation created = create_key(dir, "Bob", made.passphrase, made.passphrase, ec);
  EXPECT_TRUE(created.ok());
}

TEST_F(KeyCreationTest, RandomPassphraseBytesStayBelow255) {
  // 200 passphrases are 9000 bytes: a byte 255 would show up about 35 times.
  for (int i = 0; i < 200; ++i)
    for (const char byte : Armour::TBase64().DecodeString(make_random_passphrase()))
      ASSERT_NE(static_cast<unsigned char>(byte), 255u);
}

// An empty owner, a path and an embedded line break are all refused before any file is written.
TEST_F(KeyCreationTest, RandomPassphraseRefusalsWriteNothing) {
  EXPECT_EQ(create_random_passphrase(dir, "").refusal, kOwnerMissing);
  EXPECT_EQ(create_random_passphrase(dir, "../Bob").refusal, kOwnerNotAFileName);
  EXPECT_EQ(create_random_passphrase(dir, "a\nb").refusal, kOwnerNotAFileName);
  EXPECT_EQ(entries(), 0u);
}

// Portable names give both a .key and a .sec file; other names get kOwnerNotPortable from both
// calls and produce no file.
TEST_F(KeyCreationTest, OwnerMustNameTheKeyFileOnEverySystem) {
  for (const auto& c : testing::kOwnerNameCases) {
    const std::string refusal = c.portable ? "" : kOwnerNotPortable;
    const KeyCreation created = create_key(dir, c.name, "pw", "pw", ec);
    EXPECT_EQ(created.refusal, refusal) << c.name;
    EXPECT_EQ(created.public_key.empty(), !c.portable) << c.name;
    EXPECT_EQ(fs::exists(dir / path_of_text(std::string(c.name) + ".key")), c.portable) << c.name;
    EXPECT_EQ(create_random_passphrase(dir, c.name).refusal, refusal) << c.name;
    EXPECT_EQ(fs::exists(dir / path_of_text(std::string(c.name) + ".sec")), c.portable) << c.name;
  }
  std::size_t portable = 0;
  // Each portable name leaves two files, so the folder should hold twice as many entries as there
  // are portable names.
  for (const auto& c : testing::kOwnerNameCases) portable += c.portable ? 2 : 0;
  EXPECT_EQ(entries(), portable);
}

}  // namespace
}  // namespace kestrel
