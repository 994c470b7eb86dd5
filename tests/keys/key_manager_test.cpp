// The key manager's add, export and delete on a real database in a fresh folder.
#include "keys/key_db.h"
#include "keys/key_file.h"
#include "keys/key_manager.h"
#include "keys/owner_file_name.h"
#include "owner_name_cases.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"
#include "../ec/small_order_points.h"
#include "../vectors/known_answers.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace kestrel {
namespace {

// Real keys (tests/vectors/keys.tsv): import takes only points of the prime-order group.
const std::string kAliceLine = "Alice;MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;";
const std::string kBobLine = "Bob;iyshkuQQhNB7Sn-AFEHGApyA34KCVZUFGvACuDRudjI+;";

class KeyManagerTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) { return test::read_file(p); }
  static void write(const fs::path& p, const std::string& bytes) { test::write_file(p, bytes); }
  fs::path db() const { return dir / "PublicKeys.db"; }
  fs::path key_file(const std::string& name, const std::string& content) const {
    write(dir / name, content);
    return dir / name;
  }

  test::ScratchFolder scratch;
  const fs::path dir = scratch.path();
};

TEST_F(KeyManagerTest, AddCreatesTheDatabaseAndAppendsLinesWithCrLf) {
  KeyOutcome added = add_public_key(db(), key_file("Alice.key", kAliceLine));
  ASSERT_TRUE(added.ok()) << added.refusal;
  EXPECT_EQ(added.message, "Public key Alice.key sucessfully added to Key Data Base!");
  EXPECT_EQ(read(db()), kAliceLine + "\r\n");

  // A key file saved with a line end, and more lines after it: only the first line counts.
  added = add_public_key(db(), key_file("Bob.key", kBobLine + "\r\nsecond line\r\n"));
  ASSERT_TRUE(added.ok()) << added.refusal;
  EXPECT_EQ(read(db()), kAliceLine + "\r\n" + kBobLine + "\r\n");
}

TEST_F(KeyManagerTest, DuplicateInAnotherLetterCaseIsRefusedAndChangesNothing) {
  ASSERT_TRUE(add_public_key(db(), key_file("Alice.key", kAliceLine)).ok());
  const std::string before = read(db());
  std::string shouted = kAliceLine;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  EXPECT_EQ(add_public_key(db(), key_file("Alice.key", kAliceLine)).refusal, kKeyAlreadyAdded);
  EXPECT_EQ(add_public_key(db(), key_file("ALICE.key", shouted)).refusal, kKeyAlreadyAdded);
  EXPECT_EQ(read(db()), before);
}

TEST_F(KeyManagerTest, ExportedKeyImportsAsADuplicate) {
  ASSERT_TRUE(add_public_key(db(), key_file("in.key", kAliceLine)).ok());
  fs::create_directories(dir / "out");
  const KeyOutcome exported = export_public_key(db(), 0, dir / "out");
  ASSERT_TRUE(exported.ok()) << exported.refusal;
  EXPECT_EQ(exported.message, kKeyExported);
  EXPECT_EQ(read(dir / "out" / "Alice.key"), kAliceLine);  // no line end
  EXPECT_EQ(add_public_key(db(), dir / "out" / "Alice.key").refusal, kKeyAlreadyAdded);
}

TEST_F(KeyManagerTest, AddKeepsALastLineWithoutItsEndApart) {
  write(db(), kAliceLine);  // edited by hand, no final CR LF
  ASSERT_TRUE(add_public_key(db(), key_file("Bob.key", kBobLine)).ok());
  EXPECT_EQ(read(db()), kAliceLine + "\r\n" + kBobLine + "\r\n");
}

TEST_F(KeyManagerTest, EmptyBinaryAndHugeKeyFiles) {
  // Neither an empty file nor bytes that name no point of the curve hold a public key.
  ASSERT_TRUE(add_public_key(db(), key_file("Alice.key", kAliceLine)).ok());
  const std::string before = read(db());
  EXPECT_EQ(add_public_key(db(), key_file("empty.key", "")).refusal, kInvalidPublicKey);
  const std::string binary("\x00\xff\x01;\x80\x7f", 6);
  EXPECT_EQ(add_public_key(db(), key_file("binary.key", binary + "\n\x01\x02")).refusal, kInvalidPublicKey);
  EXPECT_EQ(read(db()), before);

  EXPECT_EQ(add_public_key(db(), key_file("huge.key", std::string(kMaxKeyFileLine + 1, 'k'))).refusal,
            kKeyFileLineTooLong);
  EXPECT_EQ(add_public_key(db(), key_file("huge2.key", std::string(3 * kMaxKeyFileLine, 'k') + "\n")).refusal,
            kKeyFileLineTooLong);
  EXPECT_EQ(read(db()), before);

  EXPECT_THROW(add_public_key(db(), dir / "missing.key"), EInOutError);
}

// A key file is taken in only if its public key is a point of the prime-order group: every
// known key is, a key of small order is refused (whatever the rest of the line), and the
// database stays as it was. A duplicate is still reported as one first.
TEST_F(KeyManagerTest, AddTakesOnlyKeysOfThePrimeOrderGroup) {
  std::string expected;
  for (const test::VectorRow& row : test::read_vector_table("keys.tsv")) {
    const std::string line = "Owner " + row.at("owner_hex") + ";" + row.at("public_key") + ";";
    const KeyOutcome added = add_public_key(db(), key_file("known.key", line));
    EXPECT_TRUE(added.ok()) << line << ": " << added.refusal;
    expected += line + "\r\n";
  }
  ASSERT_EQ(read(db()), expected);

  for (const test::SmallOrderPoint& point : test::kSmallOrderPoints) {
    SCOPED_TRACE(point.name);
    for (const std::string& line : {"Mallory;" + std::string(point.key_text) + ";",
                                    "Mallory;" + std::string(point.key_text) + ";True\r\nsecond line"}) {
      EXPECT_EQ(add_public_key(db(), key_file("Mallory.key", line)).refusal, kInvalidPublicKey);
    }
  }
  const std::string tampered = "Alice;" + std::string(test::kSmallOrderPoints[0].key_text) + ";";
  EXPECT_EQ(add_public_key(db(), key_file("Alice.key", tampered)).refusal, kInvalidPublicKey);
  EXPECT_EQ(add_public_key(db(), key_file("Alice.key", "Alice;NnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;")).refusal,
            kInvalidPublicKey);  // first character changed: no point of the curve, or not of order n
  EXPECT_EQ(read(db()), expected);
}

TEST_F(KeyManagerTest, FirstLineBoundIsExact) {
  const std::string longest(kMaxKeyFileLine, 'k');
  EXPECT_EQ(read_first_line(key_file("a", longest)), longest);
  EXPECT_EQ(read_first_line(key_file("b", longest + "\r\nmore")), longest);
  EXPECT_EQ(read_first_line(key_file("c", longest + "k")), std::nullopt);
  EXPECT_EQ(read_first_line(key_file("d", "x\r")), "x\r");  // only CR LF or LF ends a line
}

TEST_F(KeyManagerTest, DeleteRemovesExactlyTheSelectedLine) {
  const std::string second = "Alice;otherkey;";
  write(db(), kAliceLine + "\r\n" + second + "\n" + kBobLine + "\r\n");
  ASSERT_TRUE(delete_public_key(db(), 1).ok());
  EXPECT_EQ(read(db()), kAliceLine + "\r\n" + kBobLine + "\r\n");

  // Two lines of one owner export to the same file; each keeps its own line.
  write(db(), kAliceLine + "\r\n" + second + "\r\n");
  ASSERT_TRUE(export_public_key(db(), 1, dir).ok());
  EXPECT_EQ(read(dir / "Alice.key"), second);
}

TEST_F(KeyManagerTest, DeletingTheOnlyLineLeavesAnEmptyDatabase) {
  write(db(), kAliceLine + "\r\n");
  ASSERT_TRUE(delete_public_key(db(), 0).ok());
  EXPECT_TRUE(fs::exists(db()));
  EXPECT_EQ(read(db()), "");
  std::vector<std::string> owners{"stale"};
  TKeyDB(db()).ListOwners(owners);
  EXPECT_TRUE(owners.empty());
}

TEST_F(KeyManagerTest, NoSelectionIsRefused) {
  write(db(), kAliceLine + "\r\n");
  for (const std::ptrdiff_t position : {-1, 1, 7}) {
    EXPECT_EQ(export_public_key(db(), position, dir).refusal, kNoKeySelected);
    EXPECT_EQ(delete_public_key(db(), position).refusal, kNoKeySelected);
  }
  EXPECT_EQ(read(db()), kAliceLine + "\r\n");
  fs::remove(db());
  EXPECT_EQ(export_public_key(db(), 0, dir).refusal, kNoKeySelected);
  EXPECT_EQ(delete_public_key(db(), 0).refusal, kNoKeySelected);
  EXPECT_FALSE(fs::exists(db()));
}

TEST_F(KeyManagerTest, ExportNeverLetsAnImportedOwnerSteerThePath) {
  fs::create_directories(dir / "work");
  const fs::path work_db = dir / "work" / "PublicKeys.db";
  // Lines as someone else's key files could have brought them in.
  const char* hostile[] = {"../escape;key;", "sub/dir;key;", "..;key;", "a\\b;key;", "C:x;key;",
                           "be\x07ll;key;", ";key;", "   ;key;"};
  for (const char* line : hostile) {
    write(work_db, std::string(line) + "\r\n");
    EXPECT_EQ(export_public_key(work_db, 0, dir / "work").refusal, kOwnerNotAFileName) << line;
  }
  EXPECT_FALSE(fs::exists(dir / "escape.key"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "work"), {}), 1);  // only the database
}

TEST(OwnerFileName, AcceptsOrdinaryNamesAndRefusesPathSteering) {
  for (const char* good : {"Alice", "Bob Smith", " spaced ", "x.y", "Zo\xe9", "a;b"})
    EXPECT_TRUE(is_safe_owner_file_name(good)) << good;
  for (const char* bad : {"", "..", "...a", "../x", "a/b", "a\\b", "c:", "tab\there", "del\x7f"})
    EXPECT_FALSE(is_safe_owner_file_name(bad)) << bad;
}

TEST(OwnerFileName, DeviceNamesSemicolonsAndTrailingDotsOrSpacesAreRefused) {
  for (const auto& c : testing::kOwnerNameCases) {
    EXPECT_TRUE(is_safe_owner_file_name(c.name)) << c.name;
    EXPECT_EQ(is_portable_owner_name(c.name), c.portable) << c.name;
    EXPECT_STREQ(owner_name_refusal(c.name), c.portable ? nullptr : kOwnerNotPortable) << c.name;
  }
  // A name that could steer the path gets that text first.
  EXPECT_STREQ(owner_name_refusal("../CON"), kOwnerNotAFileName);
  EXPECT_STREQ(owner_name_refusal(""), kOwnerNotAFileName);
}

TEST_F(KeyManagerTest, ImportRefusesAnOwnerThatCannotNameAKeyFileEverywhere) {
  const std::string key = "MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+";
  for (const auto& c : testing::kOwnerNameCases) {
    if (std::string_view(c.name).find(';') != std::string_view::npos) continue;  // it would end the field
    fs::remove(db());
    const KeyOutcome added = add_public_key(db(), key_file("in.key", std::string(c.name) + ";" + key + ";"));
    EXPECT_EQ(added.refusal, c.portable ? "" : kOwnerNotPortable) << c.name;
    EXPECT_EQ(fs::exists(db()), c.portable) << c.name;
  }
  // The owner field as it stands, and as the lists show it (trimmed).
  for (const char* owner : {"Bob ", "Bob\t.", " CON", "\tnul.txt\t"}) {
    fs::remove(db());
    EXPECT_EQ(add_public_key(db(), key_file("in.key", std::string(owner) + ";" + key + ";")).refusal, kOwnerNotPortable)
        << owner;
    EXPECT_FALSE(fs::exists(db()));
  }
  // Export refuses a device name that an older import let in.
  write(db(), "CON;" + key + ";\r\n");
  EXPECT_EQ(export_public_key(db(), 0, dir).refusal, kOwnerNotPortable);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);  // the database and in.key
}

}  // namespace
}  // namespace kestrel
