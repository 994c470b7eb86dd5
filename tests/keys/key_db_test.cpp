// TKeyDB over real files in a fresh temporary folder per test: parsing, search, listing, and
// a database that exists but cannot be read.
#include "keys/key_db.h"
#include "platform/exception.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using kestrel::TKeyDB;
using kestrel::TKeyRecord;

namespace {

// Two distinct 44-character key texts; these tests only compare them as text, and nothing here
// checks that they are points of a curve.
constexpr const char* kKeyA = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* kKeyB = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

// Each test gets its own scratch folder, and database() fills the file under the fixed name
// kPublicKeysFile there.
class KeyDBTest : public ::testing::Test {
 protected:
  // Writes the database lines, each ended by CR LF.
  TKeyDB database(std::initializer_list<std::string> lines) {
    // Binary mode writes each "\r\n" byte for byte with no text-mode translation, and the stream
    // truncates whatever an earlier call wrote.
    std::ofstream out(dir / kestrel::kPublicKeysFile, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
    return TKeyDB(dir / kestrel::kPublicKeysFile);
  }

  kestrel::test::ScratchFolder scratch;
  // Members are built in declaration order, so scratch must stay above dir for scratch.path() to
  // be called on a constructed object.
  const fs::path dir = scratch.path();
};

// Marked is set only when the third field is exactly "True": "true", "True " and a fourth field
// after it all leave it false.
TEST(KeyDBParse, FieldsOfAKeyLine) {
  struct Case {
    const char* line;
    const char* owner;
    const char* key;
    bool marked;
  };
  const Case cases[] = {
      {"Alice;KEY;", "Alice", "KEY", false},
      {" Alice ;KEY;True", " Alice ", "KEY", true},  // owner kept untrimmed
      {"Alice;KEY;true", "Alice", "KEY", false},
      {"Alice;KEY;True ", "Alice", "KEY", false},
      {"Alice;KEY;True;x", "Alice", "KEY", false},
      {"Alice;KEY", "Alice", "", false},  // one ";": the key is empty
      {"no separator", "", "", false},
      {"True", "", "", true},  // no ";": the whole line is the third field
      {"", "", "", false},
      {";;", "", "", false},
  };
  for (const Case& c : cases) {
    const TKeyRecord record = TKeyDB::ParseKeyLine(c.line);
    // Streaming c.line names the failing case in the message, since all cases share one loop.
    EXPECT_EQ(record.Owner, c.owner) << c.line;
    EXPECT_EQ(record.PublicKey, c.key) << c.line;
    EXPECT_EQ(record.Marked, c.marked) << c.line;
  }
}

// Spaces and tabs are trimmed from both the query and the stored owner before comparing, but
// letter case must match. The record keeps the stored owner untrimmed.
TEST_F(KeyDBTest, FindKeyIsCaseSensitiveAndTrimsBothSides) {
  TKeyDB db = database({"Bob;" + std::string(kKeyB) + ";", "  Alice\t;" + std::string(kKeyA) + ";"});
  TKeyRecord record;
  EXPECT_FALSE(db.FindKey("alice", record));
  ASSERT_TRUE(db.FindKey(" Alice  ", record));
  EXPECT_EQ(record.Owner, "  Alice\t");
  EXPECT_EQ(record.PublicKey, kKeyA);
  // The match is on the second line, so LastLineRead holds that raw line without its CR LF.
  EXPECT_EQ(db.LastLineRead(), "  Alice\t;" + std::string(kKeyA) + ";");
}

// The search stops at the first matching line, while listing reports every line, duplicates
// included.
TEST_F(KeyDBTest, FirstOfTwoLinesWinsAndBothAreListed) {
  TKeyDB db = database({"Carol;" + std::string(kKeyA) + ";", "Carol;" + std::string(kKeyB) + ";"});
  TKeyRecord record;
  ASSERT_TRUE(db.FindKey("Carol", record));
  EXPECT_EQ(record.PublicKey, kKeyA);
  std::vector<std::string> owners;
  db.ListOwners(owners);
  EXPECT_EQ(owners, (std::vector<std::string>{"Carol", "Carol"}));
}

// Listing gives one trimmed entry per line in file order, "" for an empty or unparsable line, so
// entry i stays line i.
TEST_F(KeyDBTest, ListKeepsLinePositionsAndHonoursMarkedOnly) {
  TKeyDB db = database({" Alice ;K;", "", "no separator", "Bob;K;True", "Eve;K;true"});
  // The "stale" entry shows that ListOwners replaces the vector's content rather than appending to
  // it.
  std::vector<std::string> owners{"stale"};
  db.ListOwners(owners);
  EXPECT_EQ(owners, (std::vector<std::string>{"Alice", "", "", "Bob", "Eve"}));
  // With the marked-only flag, unmarked lines are left out entirely rather than kept as "", and
  // "true" in lower case does not count as marked.
  db.ListOwners(owners, true);
  EXPECT_EQ(owners, (std::vector<std::string>{"Bob"}));
}

TEST_F(KeyDBTest, FailedSearchLeavesTheRecordAndRemembersTheLastLine) {
  TKeyDB db = database({"Alice;K1;", "Bob;K2;"});
  // Owner, PublicKey and Marked in that order, as the checks below read them back.
  TKeyRecord record{"before", "kept", true};
  EXPECT_FALSE(db.FindKey("Nobody", record));
  EXPECT_EQ(record.Owner, "before");
  EXPECT_EQ(record.PublicKey, "kept");
  EXPECT_TRUE(record.Marked);
  // A search that finds nothing reads through to the end, so the last line read is the file's
  // final line.
  EXPECT_EQ(db.LastLineRead(), "Bob;K2;");
  // Listing does not change the last line read.
  std::vector<std::string> owners;
  db.ListOwners(owners);
  EXPECT_EQ(db.LastLineRead(), "Bob;K2;");
}

// A missing file behaves as an empty database: no exception, no match, and an emptied list.
TEST_F(KeyDBTest, MissingDatabaseIsEmptyAndSilent) {
  TKeyDB db(dir / kestrel::kPublicKeysFile);
  TKeyRecord record{"before", "kept", false};
  EXPECT_FALSE(db.FindKey("Alice", record));
  EXPECT_EQ(record.Owner, "before");
  std::vector<std::string> owners{"stale"};
  db.ListOwners(owners);
  EXPECT_TRUE(owners.empty());
}

TEST_F(KeyDBTest, UnreadableDatabaseRaisesAnIOErrorAndChangesNothing) {
  // A folder of that name exists but cannot be read as a file, even by root.
  fs::create_directory(dir / kestrel::kPublicKeysFile);
  // Constructing on the unreadable path does not throw; the error comes only from FindKey and
  // ListOwners.
  TKeyDB db(dir / kestrel::kPublicKeysFile);
  TKeyRecord record{"before", "kept", false};
  EXPECT_THROW(db.FindKey("Alice", record), kestrel::EInOutError);
  EXPECT_EQ(record.Owner, "before");
  std::vector<std::string> owners{"kept"};
  EXPECT_THROW(db.ListOwners(owners), kestrel::EInOutError);
  // The vector still holds "kept", so ListOwners clears it only after the file has been opened.
  EXPECT_EQ(owners, std::vector<std::string>{"kept"});
}

// The working directory is switched before both construction and search. It is put back before any
// check, so later tests run in their usual folder and not in one scratch removes.
TEST_F(KeyDBTest, DefaultNameIsInTheWorkingDirectory) {
  // The returned TKeyDB is discarded; only the file it wrote matters here.
  database({"Alice;" + std::string(kKeyA) + ";"});
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  TKeyDB db;
  TKeyRecord record;
  const bool found = db.FindKey("Alice", record);
  fs::current_path(previous);
  EXPECT_TRUE(found);
  EXPECT_EQ(record.PublicKey, kKeyA);
}

}  // namespace
