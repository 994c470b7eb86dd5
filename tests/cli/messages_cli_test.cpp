// keygen, pubkey, keys, encrypt and decrypt run as the real program in a fresh folder.
#include "../ec/small_order_points.h"
#include "../keys/owner_name_cases.h"
#include "keys/owner_file_name.h"
#include "platform/path_text.h"
#include "support/cli_runner.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
using kestrel::test::CliOnTerminal;
#endif
using kestrel::test::CliOptions;
using kestrel::test::CliResult;

// Each test gets a fresh scratch folder; environment lets a test set locale variables for every
// later run.
class MessagesCliTest : public ::testing::Test {
 protected:
  // Runs the program in dir without a controlling terminal, so that a passphrase can only
  // come from a file or a descriptor.
  CliResult run(const std::vector<std::string>& arguments, CliOptions options = {}) const {
    // Every run starts in dir, so relative names such as "alice.pass" and "PublicKeys.db" resolve
    // there.
    options.in(dir.path());
    // Applied on each call, so changing environment between runs affects only the later runs.
    for (const std::string& assignment : environment) options.with_environment(assignment);
    return kestrel::test::run_cli(arguments, options);
  }

  std::string read(const std::string& name) const { return dir.read(name); }
  void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }
  // Standard input holding the bytes of a file in dir.
  CliOptions input_from(const std::string& name) const { return CliOptions().with_input(read(name)); }

  // Alice with a typed passphrase (from a file here), Bob with a random one; both imported.
  void make_two_people() {
    // The line end is part of what the descriptor later sends too, since that test reads this same
    // file.
    write("alice.pass", "alice's secret\n");
    const CliResult alice = run({"keygen", "Alice", "--passphrase-file", "alice.pass"});
    ASSERT_EQ(alice.status, 0) << alice.err;
    ASSERT_EQ(alice.out.size(), 45u);  // 44 characters and a line end
    // --random keygen prints the public key and leaves a 60-byte Bob.sec, which the decrypt tests
    // later use as a passphrase file.
    const CliResult bob = run({"keygen", "Bob", "--random"});
    ASSERT_EQ(bob.status, 0) << bob.err;
    ASSERT_EQ(read("Bob.sec").size(), 60u);
    // The key file is "Bob;", the printed key without its line end, and ";", the same owner;key;
    // form the database holds.
    ASSERT_EQ(read("Bob.key"), "Bob;" + bob.out.substr(0, bob.out.size() - 1) + ";");
    // Both keys are imported so that encrypt --to can find them.
    ASSERT_EQ(run({"keys", "add", "Alice.key"}).status, 0);
    ASSERT_EQ(run({"keys", "add", "Bob.key"}).status, 0);
  }

  std::size_t entries() const {
    // Counts every entry in dir, files and folders alike.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
  }

  kestrel::test::ScratchFolder dir;
  std::vector<std::string> environment;  // assignments for the program's environment, e.g. "LC_ALL=C"
};

TEST_F(MessagesCliTest, KeygenKeysEncryptDecryptByteExact) {
  make_two_people();
  // Owners are listed in the order they were added.
  EXPECT_EQ(run({"keys", "list"}).out, "Alice\nBob\n");
  // The database is each key file's text followed by CRLF, in import order.
  EXPECT_EQ(read("PublicKeys.db"), read("Alice.key") + "\r\n" + read("Bob.key") + "\r\n");

  // Blank lines, spaces at line edges, bytes above 0x7F and a 300-character line must all survive
  // the round trip unchanged.
  const std::string message = std::string("Dear Bob,\n\n  indented  \n8-bit: \xe9\xff\x80\n", 35) +
                              std::string(300, 'w') + "\nlast line\n";
  write("letter.txt", message);
  const CliResult encrypted = run({"encrypt", "--to", "Bob", "letter.txt", "-o", "letter.msg"});
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  // With -o the block goes to the file and nothing to standard output.
  EXPECT_EQ(encrypted.out, "");
  const std::string block = read("letter.msg");
  // rfind(..., 0) == 0 is a prefix test: the block opens with the info header and the recipient's
  // name, each line ended by CRLF.
  EXPECT_EQ(block.rfind("     ------ Begin Info -------\r\nBob\r\n", 0), 0u);
  EXPECT_EQ(block.substr(block.size() - 2), "\r\n");

  // From standard input to standard output, with the passphrase file that keygen saved.
  const CliResult decrypted = run({"decrypt", "--passphrase-file", "Bob.sec"}, input_from("letter.msg"));
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, message);

  // From a file to a file, the passphrase on a descriptor; -C changes the folder first.
  write("alice.msg", "");
  // "-" reads the message from standard input.
  ASSERT_EQ(run({"encrypt", "--to", "Alice", "-", "-o", "alice.msg"}, input_from("letter.txt")).status, 0);
  const CliResult to_file = run({"-C", ".", "decrypt", "alice.msg", "-o", "back.txt", "--passphrase-fd", "3"},
                                CliOptions().with_descriptor(3, read("alice.pass")));
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(read("back.txt"), message);
  // Decrypting to a file leaves no temp.mes behind in the folder.
  EXPECT_FALSE(fs::exists(dir / "temp.mes"));
}

TEST_F(MessagesCliTest, PubkeyChecksAPassphraseWithoutWriting) {
  make_two_people();
  const std::size_t files_before = entries();
  const CliResult pubkey = run({"pubkey", "Bob", "--passphrase-file", "Bob.sec"});
  ASSERT_EQ(pubkey.status, 0) << pubkey.err;
  // The first 44 printed characters are the key, and they must match what keygen saved.
  EXPECT_EQ("Bob;" + pubkey.out.substr(0, 44) + ";", read("Bob.key"));
  // The entry count is unchanged, so checking the passphrase wrote nothing.
  EXPECT_EQ(entries(), files_before);
}

TEST_F(MessagesCliTest, RefusalsPrintTheirTextAndExitOne) {
  make_two_people();
  write("letter.txt", "hello\n");
  write("empty.txt", "");
  write("wrong.pass", "not it\n");
  ASSERT_EQ(run({"encrypt", "--to", "Bob", "letter.txt", "-o", "letter.msg"}).status, 0);
  // A key that is no point of the prime-order group: import refuses it; put in by hand, the
  // encryption refuses it.
  write("Zero.key", "Zero;" + std::string(44, '+') + ";");
  // Carol's entry is appended to the database directly, bypassing keys add.
  write("PublicKeys.db", read("PublicKeys.db") + "Carol;" + std::string(44, '+') + ";\r\n");

  const struct {
    std::vector<std::string> arguments;
    const char* text;
  } cases[] = {
      {{"encrypt", "--to", "Nobody", "letter.txt"}, "Invalid Public Key!"},
      {{"encrypt", "--to", "Carol", "letter.txt"}, "Invalid Public Key!"},
      {{"encrypt", "--to", "", "letter.txt"}, "Encrypting procedure abort. Not select recipient!"},
      {{"encrypt", "--to", "Bob", "empty.txt"}, "Encrypting procedure abort. Message missing!"},
      {{"decrypt", "letter.txt", "--passphrase-file", "wrong.pass"}, "Bad encrypt message or not encrypt message!"},
      {{"decrypt", "letter.msg", "--passphrase-file", "wrong.pass"},
       "You entered not correct password. Message not decrypted!"},
      {{"decrypt", "letter.msg"},
       "No terminal to read the passphrase from: use --passphrase-file FILE or --passphrase-fd N"},
      {{"keys", "add", "Alice.key"}, "Add public key already added to base!"},
      {{"keys", "add", "Zero.key"}, "Invalid Public Key!"},
      {{"keys", "export", "9"}, "Not one Recipient Public key selected or Base is empty!"},
      {{"keys", "delete", "9"}, "Not one Recipient Public key selected or Base is empty!"},
      {{"keygen", "Eve", "--passphrase-file", "empty.txt"}, "Not entered Password parameter!"},
      {{"keygen", "../Eve", "--random"}, "Key owner name cannot be used as a file name"},
      {{"keygen", "", "--random"}, "Not entered Key Owner parameter!"},
      {{"keys", "add", "missing.key"}, "Cannot open file missing.key"},
  };
  // Snapshot taken after the hand edit, to show that no refusal rewrites the database.
  const std::string database = read("PublicKeys.db");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CliResult result = run(c.arguments);
    EXPECT_EQ(result.status, 1);
    // Only the start of stderr is checked; anything after the expected text is allowed.
    EXPECT_EQ(result.err.rfind(c.text, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(read("PublicKeys.db"), database);
  // "../Eve" would place its files in dir's parent; the refusal must leave none there.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "Eve.sec"));
}

// Keys of small order (44 characters, points of the curve) are refused by "keys add" and, put
// into the database by hand, by "encrypt"; nothing is written.
TEST_F(MessagesCliTest, KeysOutsideThePrimeOrderGroupAreRefused) {
  make_two_people();
  write("letter.txt", "hello\n");
  const std::string database = read("PublicKeys.db");
  // Each small-order point is tried twice: through keys add, then written into the database by
  // hand for encrypt.
  for (const kestrel::test::SmallOrderPoint& point : kestrel::test::kSmallOrderPoints) {
    SCOPED_TRACE(point.name);
    write("Mallory.key", "Mallory;" + std::string(point.key_text) + ";");
    const CliResult added = run({"keys", "add", "Mallory.key"});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.err, "Invalid Public Key!\n");
    EXPECT_EQ(added.out, "");
    EXPECT_EQ(read("PublicKeys.db"), database);

    // Appended by hand in the database's owner;key; form with CRLF.
    write("PublicKeys.db", database + read("Mallory.key") + "\r\n");
    const CliResult encrypted = run({"encrypt", "--to", "Mallory", "letter.txt", "-o", "letter.msg"});
    EXPECT_EQ(encrypted.status, 1);
    EXPECT_EQ(encrypted.err, "Invalid Public Key!\n");
    EXPECT_FALSE(fs::exists(dir / "letter.msg"));
    // Restored so the next point starts from the same database.
    write("PublicKeys.db", database);
  }
}

// On a terminal keygen asks twice and nothing typed is echoed.
TEST_F(MessagesCliTest, KeygenOnATerminalAsksTwiceWithoutEcho) {
#ifdef _WIN32
  GTEST_SKIP() << "a pseudo-terminal to type at: POSIX only (the Windows console: WindowsConsole)";
#else
  // Runs keygen on a pseudo-terminal and answers the passphrase prompt and then the confirmation
  // prompt.
  const auto typed = [&](const std::string& first, const std::string& second) {
    CliOnTerminal program(dir.path(), {"keygen", "Carol"});
    EXPECT_TRUE(program.started());
    EXPECT_TRUE(program.answer("PassPhrase for Carol: ", first)) << program.output();
    EXPECT_TRUE(program.answer("Confirm: ", second)) << program.output();
    return program.wait_for_end();
  };
  const CliResult mismatch = typed("sesame1", "sesame2");
  EXPECT_EQ(mismatch.status, 1) << mismatch.describe();
  EXPECT_NE(mismatch.out.find("PassPhrase for Carol: "), std::string::npos) << mismatch.out;
  EXPECT_NE(mismatch.out.find("Confirm: "), std::string::npos);
  EXPECT_NE(mismatch.out.find("Invalid confirm Password!"), std::string::npos);
  EXPECT_EQ(mismatch.out.find("sesame"), std::string::npos);
  // A mismatch writes no key file.
  EXPECT_FALSE(dir.exists("Carol.key"));

  const CliResult matched = typed("sesame1", "sesame1");
  EXPECT_EQ(matched.status, 0) << matched.describe();
  EXPECT_EQ(matched.out.find("sesame"), std::string::npos);
  ASSERT_TRUE(dir.exists("Carol.key"));
  write("carol.pass", "sesame1");
  // The passphrase typed at the terminal must give the same key as the same text read from a file.
  EXPECT_EQ(read("Carol.key"),
            "Carol;" + run({"pubkey", "Carol", "--passphrase-file", "carol.pass"}).out.substr(0, 44) + ";");
#endif
}

TEST_F(MessagesCliTest, PassphraseNeverFromTheArgumentList) {
  // A passphrase on the argument list is a usage error with exit 2.
  EXPECT_EQ(run({"keygen", "Alice", "--passphrase", "secret"}).status, 2);
  EXPECT_EQ(run({"decrypt", "--passphrase", "secret"}).status, 2);
  // --random together with a passphrase file is a usage error as well.
  EXPECT_EQ(run({"keygen", "Alice", "--random", "--passphrase-file", "x"}).status, 2);
  // Usage errors write nothing, not even a database.
  EXPECT_EQ(entries(), 0u);
}

TEST_F(MessagesCliTest, KeysExportAndDelete) {
  make_two_people();
  // Alice.key is removed so that the export must recreate it from the database.
  fs::remove(dir / "Alice.key");
  // Index 1 is the first listed entry, Alice.
  const CliResult exported = run({"keys", "export", "1"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "Key export successfully!\n");
  // The exported file equals the first database entry without its CRLF.
  EXPECT_EQ(read("Alice.key") + "\r\n", read("PublicKeys.db").substr(0, read("Alice.key").size() + 2));

  // After entry 1 is deleted, Bob becomes entry 1, so the same index deletes him next.
  ASSERT_EQ(run({"keys", "delete", "1"}).status, 0);
  EXPECT_EQ(run({"keys", "list"}).out, "Bob\n");
  ASSERT_EQ(run({"keys", "delete", "1"}).status, 0);
  EXPECT_EQ(run({"keys", "list"}).out, "");
  // Emptying the database leaves a zero-length file rather than removing it.
  EXPECT_EQ(read("PublicKeys.db"), "");
}

TEST_F(MessagesCliTest, OwnerNamesThatCannotNameAKeyFileEverywhereAreRefused) {
  const std::string key = "MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+";  // a real key: tests/vectors/keys.tsv
  // Each case states whether the name is usable as a file name everywhere; keygen and keys add
  // must both follow that verdict.
  for (const auto& c : kestrel::testing::kOwnerNameCases) {
    const std::string name = c.name;
    const CliResult made = run({"keygen", name, "--random"});
    // Portable names succeed with exit 0; any other name exits 1 with the owner refusal text.
    EXPECT_EQ(made.status, c.portable ? 0 : 1) << name << ": " << made.err;
    if (!c.portable) {
      EXPECT_EQ(made.err, std::string(kestrel::kOwnerNotPortable) + "\n") << name;
    }
    // Both the .key and the .sec file exist exactly when the name is portable.
    EXPECT_EQ(fs::exists(dir / kestrel::path_of_text(name + ".key")), c.portable) << name;
    EXPECT_EQ(fs::exists(dir / kestrel::path_of_text(name + ".sec")), c.portable) << name;

    if (name.find(';') != std::string::npos) continue;  // it would end the owner field
    // The key itself is valid, so an import can fail only on the owner name.
    write("in.key", name + ";" + key + ";");
    const CliResult added = run({"keys", "add", "in.key"});
    EXPECT_EQ(added.status, c.portable ? 0 : 1) << name << ": " << added.err;
    if (!c.portable) {
      EXPECT_EQ(added.err, std::string(kestrel::kOwnerNotPortable) + "\n") << name;
    }
  }
  // The typed passphrase is not asked for a name that is refused anyway.
  EXPECT_EQ(run({"keygen", "CON", "--passphrase-fd", "0"}).err, std::string(kestrel::kOwnerNotPortable) + "\n");
}

// Owner names from the database, file names and error texts reach the terminal with their
// control characters escaped: on a UTF-8 terminal UTF-8 text passes, on an 8-bit one every
// C1 byte is escaped.
TEST_F(MessagesCliTest, UntrustedTextIsEscapedOnTheTerminal) {
  // Each row gives an owner and how keys list must show it in a UTF-8 locale and in the C locale;
  // in UTF-8, \xc2\x9b decodes to the C1 control U+009B, so both bytes are escaped, while in the
  // 8-bit locale only 0x9B is; Ö (\xc3\x96) passes in UTF-8, but in the 8-bit locale its 0x96 is a
  // C1 byte and is escaped; a lone \xe9 passes in both.
  const struct {
    std::string owner, utf8, eight_bit;
  } owners[] = {
      {"Eve\x07\x1b[2J\x1b[H", "Eve\\x07\\x1b[2J\\x1b[H", "Eve\\x07\\x1b[2J\\x1b[H"},
      {"over\rwrite", "over\\x0dwrite", "over\\x0dwrite"},
      {"del\x7f" "ete", "del\\x7fete", "del\\x7fete"},
      {"csi\x9b" "2J", "csi\\x9b2J", "csi\\x9b2J"},
      {"utf8 csi\xc2\x9b" "2J", "utf8 csi\\xc2\\x9b2J", "utf8 csi\xc2\\x9b2J"},
      {"back\\slash", "back\\\\slash", "back\\\\slash"},
      {"J\xc3\x96rg", "J\xc3\x96rg", "J\xc3\\x96rg"},
      {"Zo\xe9", "Zo\xe9", "Zo\xe9"},
  };
  std::string database;
  std::string listed_utf8;
  std::string listed_eight_bit;
  for (const auto& o : owners) {
    // The keys are forty-four 'K', yet keys list must still show every owner.
    database += o.owner + ";" + std::string(44, 'K') + ";\r\n";
    listed_utf8 += o.utf8 + "\n";
    listed_eight_bit += o.eight_bit + "\n";
  }
  write("PublicKeys.db", database);
  // LC_ALL selects the terminal encoding that the escaping follows.
  environment = {"LC_ALL=C.UTF-8"};
  EXPECT_EQ(run({"keys", "list"}).out, listed_utf8);
  environment = {"LC_ALL=C"};
  EXPECT_EQ(run({"keys", "list"}).out, listed_eight_bit);

  // Errors quoting a file name, from the core, the batch and the argument parser.
  environment = {"LC_ALL=C.UTF-8"};
  write("key.pass", "falcon\n");
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
    int status;
  } errors[] = {
      {{"keys", "add", "x\x1b[31m.key"}, "Cannot open file x\\x1b[31m.key\n", 1},
      {{"encrypt-files", "--passphrase-file", "key.pass", "gone\x07\r.txt"}, "gone\\x07\\x0d.txt", 1},
      {{"pubkey", "Alice", "--passphrase-file", "p\x1b]2;x\x07"}, "Cannot open file p\\x1b]2;x\\x07\n", 1},
      {{"bogus", "\x1b[2J"}, "\\x1b[2J", 2},
  };
  // Each error exits with its expected status and quotes the name escaped, and no raw ESC, BEL or
  // CR reaches stderr.
  for (const auto& e : errors) {
    const CliResult result = run(e.arguments);
    EXPECT_EQ(result.status, e.status) << testing::PrintToString(e.arguments);
    EXPECT_NE(result.err.find(e.shown), std::string::npos) << result.err;
    for (const char control : {'\x1b', '\x07', '\r'})
      EXPECT_EQ(result.err.find(control), std::string::npos) << result.err;
  }

  // A report that names a file. (Windows file names cannot hold control characters.)
#ifndef _WIN32
  write("k\x1b[8m.key", "Kim;MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+;");
  // The success report quotes the file name escaped as well.
  EXPECT_EQ(run({"keys", "add", "k\x1b[8m.key"}).out,
            "Public key k\\x1b[8m.key sucessfully added to Key Data Base!\n");
#endif
}

}  // namespace
