// Hostile input through the real program: damaged message blocks and hostile key files. Every
// case runs in a fresh folder and must end by itself with exit 0, 1 or 2 within its time
// limit, write nothing outside its working folder and change no file that was there. Damage
// the format can see ends with exit 1 and a text on stderr; damage it cannot see (a body byte
// replaced in place: the legacy formats carry no authentication tag) may decrypt, but then
// only to a well-formed message.
#include "cipher/blowfish.h"
#include "case_folder.h"
#include "codec/armour.h"
#include "files/ekc_texts.h"
#include "keys/key_manager.h"
#include "keys/owner_file_name.h"
#include "message/message_flow.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace kestrel::robust {
namespace {

// Lines of a file, split at CR LF as the program writes them.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A body of armour lines for the given cipher bytes.
std::vector<std::string> armoured_lines(const std::string& bytes) {
  std::string armour = Armour::TBase64().EncodeString(bytes);
  std::vector<std::string> lines;
  std::string current;
  for (const char c : armour) {
    if (c == '\r' || c == '\n') continue;
    current += c;
    if (current.size() == 64) lines.push_back(std::move(current)), current.clear();
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// Bob's key (random passphrase), his database and one message to him, made once and copied
// into every case folder. The message holds no byte 1 to 8, so a body cut short at a block
// boundary can never end in valid pad bytes.
class HostileCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setup_ = new CaseFolder("setup");
    const fs::path work = setup_->work();
    ASSERT_EQ(setup_->run({"keygen", "Bob", "--random"}).status, 0);
    ASSERT_EQ(setup_->run({"keys", "add", "Bob.key"}).status, 0);
    std::string letter;
    for (int i = 0; i < 40; ++i) letter += "line " + std::to_string(i) + " of the letter to Bob, some words\n";
    write_file(work / "letter.txt", letter);
    const CliResult encrypted = setup_->run({"encrypt", "--to", "Bob", "letter.txt", "-o", "letter.msg"});
    ASSERT_EQ(encrypted.status, 0) << encrypted.describe();
    message_ = new std::string(letter);
    block_ = new std::vector<std::string>(crlf_lines(read_file(work / "letter.msg")));
    ASSERT_GT(block_->size(), 8u);
  }
  static void TearDownTestSuite() {
    delete setup_;
    delete message_;
    delete block_;
  }

  static inline CaseFolder* setup_ = nullptr;
  static inline std::string* message_ = nullptr;
  static inline std::vector<std::string>* block_ = nullptr;
};

enum class Expect {
  Refused,      // exit 1 with a text on stderr, no output file
  Decrypts,     // exit 0 and the original message
  WellFormed,   // exit 0 with some message, or refused as above
};

struct BlockCase {
  std::string name;
  std::string bytes;  // the whole block file
  Expect expect;
  const char* text = nullptr;  // the refusal text, where only one is right
};

// Runs "decrypt" on one block in a fresh folder holding Bob's passphrase file.
void check_block_case(const BlockCase& c, const std::string& message, const fs::path& passphrase_file) {
  SCOPED_TRACE(c.name);
  CaseFolder folder("block_" + c.name);
  fs::copy_file(passphrase_file, folder.work() / "Bob.sec");
  write_file(folder.work() / "block.msg", c.bytes);
  const Snapshot work_before = snapshot(folder.work());
  const Snapshot outside_before = folder.outside_snapshot();

  const CliResult result =
      folder.run({"decrypt", "block.msg", "-o", "out.txt", "--passphrase-file", "Bob.sec"});

  ASSERT_TRUE(result.exited()) << result.describe();
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(changes(outside_before, folder.outside_snapshot()).empty());
  std::vector<std::string> changed = changes(work_before, snapshot(folder.work()));
  const bool decrypted = result.status == 0;
  if (decrypted) {
    EXPECT_EQ(changed, std::vector<std::string>{"+ out.txt"});
  } else {
    EXPECT_TRUE(changed.empty()) << changed.front();
    EXPECT_EQ(result.status, 1) << result.describe();
    EXPECT_FALSE(result.err.empty());
    if (c.text != nullptr) {
      EXPECT_EQ(result.err, std::string(c.text) + "\n");
    }
  }
  switch (c.expect) {
    case Expect::Refused:
      EXPECT_EQ(result.status, 1) << result.describe();
      break;
    case Expect::Decrypts:
      ASSERT_EQ(result.status, 0) << result.describe();
      EXPECT_EQ(read_file(folder.work() / "out.txt"), message);
      break;
    case Expect::WellFormed:
      break;
  }
}

TEST_F(HostileCliTest, DamagedMessageBlocks) {
  const std::vector<std::string>& block = *block_;
  const std::size_t body = 5;  // index of the first body line
  std::vector<BlockCase> cases;
  cases.push_back({"intact", join(block), Expect::Decrypts});
  cases.push_back({"lf_only", join(block, "\n"), Expect::Decrypts});
  cases.push_back({"cr_only", join(block, "\r"), Expect::Refused, kNotAMessageBlock});
  cases.push_back({"empty", "", Expect::Refused, kNotAMessageBlock});

  // Cut after every line: the header lines are refused by what they are missing, a body cut
  // at a line boundary leaves whole blocks without their pad.
  for (std::size_t keep = 1; keep < block.size(); ++keep) {
    const std::vector<std::string> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(keep));
    const Expect expect = keep == body || keep == body - 1 ? Expect::WellFormed : Expect::Refused;
    cases.push_back({"cut_after_line_" + std::to_string(keep), join(cut), expect});
  }
  // A body line cut in the middle of its last line.
  {
    std::vector<std::string> cut = block;
    cut.back().resize(cut.back().size() / 2);
    cases.push_back({"cut_inside_last_line", join(cut), Expect::Refused});
  }

  // A character added to or lost from the middle of the body shifts every later bit.
  for (const std::size_t line : {body, body + 1, block.size() - 2}) {
    std::vector<std::string> added = block;
    added[line].insert(20, "Q");
    cases.push_back({"char_added_line_" + std::to_string(line), join(added), Expect::Refused});
    std::vector<std::string> lost = block;
    lost[line].erase(20, 1);
    cases.push_back({"char_lost_line_" + std::to_string(line), join(lost), Expect::Refused});
  }
  {
    std::vector<std::string> added = block;
    added.insert(added.begin() + static_cast<std::ptrdiff_t>(body + 2), "extra text after the body");
    cases.push_back({"line_added_in_body", join(added), Expect::Refused});
  }

  // Line 4, the exchanged value: one character changed, emptied, made long or foreign.
  // The key text's last character only carries bits of a byte the codec drops, so changing it
  // gives the same value: not visible, the message may decrypt.
  for (const std::size_t position : {std::size_t{0}, std::size_t{21}, block[3].size() - 1}) {
    std::vector<std::string> changed = block;
    changed[3][position] = changed[3][position] == 'A' ? 'B' : 'A';
    const Expect expect = position + 1 == block[3].size() ? Expect::WellFormed : Expect::Refused;
    cases.push_back({"line4_char_" + std::to_string(position), join(changed), expect});
  }
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"line4_empty", ""}, {"line4_long", std::string(5000, 'z')}, {"line4_foreign", "\x01\xff;!* ~"},
           {"line4_zero", std::string(44, '+')}, {"line4_public_key", block[2]}}) {
    std::vector<std::string> changed = block;
    changed[3] = value;
    cases.push_back({name, join(changed), Expect::Refused});
  }
  {
    std::vector<std::string> changed = block;
    changed[3] = "++++++++++++++++++++++++++++++++++++++++IqU+";  // a point of the curve of order 5
    cases.push_back({"line4_order_5", join(changed), Expect::Refused, kBadExchangedValue});
  }
  // Line 2 or 3 changed: another key is derived, so the passphrase no longer fits.
  {
    std::vector<std::string> changed = block;
    changed[1] = "../Bob";
    cases.push_back({"line2_changed", join(changed), Expect::Refused, kWrongPassphrase});
    changed = block;
    changed[2][5] = changed[2][5] == 'A' ? 'B' : 'A';
    cases.push_back({"line3_changed", join(changed), Expect::Refused, kWrongPassphrase});
  }

  // A body of 1 to 7 cipher bytes is too short for one block.
  for (std::size_t n = 1; n <= 7; ++n) {
    std::vector<std::string> short_body(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(body));
    for (const std::string& line : armoured_lines(std::string(n, '\x5a'))) short_body.push_back(line);
    cases.push_back({"body_of_" + std::to_string(n) + "_bytes", join(short_body), Expect::Refused});
  }

  // A huge body of random cipher text decrypts to garbage with no valid pad.
  {
    const std::size_t size = under_sanitizer() ? (2u << 20) : (10u << 20);
    std::mt19937 random(7);
    std::string bytes(size / 4 * 3, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::vector<std::string> huge(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(body));
    for (std::string& line : armoured_lines(bytes)) huge.push_back(std::move(line));
    cases.push_back({"huge_body", join(huge), Expect::Refused});
  }

  // NUL bytes: in the marker line the block is not recognised; in the owner the key differs;
  // in the body, replacing a character in place is damage no check can see.
  {
    std::vector<std::string> changed = block;
    changed[0][3] = '\0';
    cases.push_back({"nul_in_line1", join(changed), Expect::Refused, kNotAMessageBlock});
    changed = block;
    changed[1] += '\0';
    cases.push_back({"nul_in_owner", join(changed), Expect::Refused, kWrongPassphrase});
    changed = block;
    changed[body + 1][10] = '\0';
    cases.push_back({"nul_replacing_body_char", join(changed), Expect::WellFormed});
    changed = block;
    changed[body + 1].insert(10, 1, '\0');
    cases.push_back({"nul_added_in_body", join(changed), Expect::WellFormed});
    changed = block;
    changed[body + 1][30] = changed[body + 1][30] == 'x' ? 'y' : 'x';
    cases.push_back({"body_char_replaced", join(changed), Expect::WellFormed});
    cases.push_back({"only_nuls", std::string(4096, '\0'), Expect::Refused, kNotAMessageBlock});
  }

  for (const BlockCase& c : cases) check_block_case(c, *message_, setup_->work() / "Bob.sec");
}

// Key files: "keys add FILE" then "keys export 1" and "keys list". Adding takes any first line
// whose public key is a point of the prime-order group, whatever its owner, but nothing may
// land outside the folder or replace a file.
struct KeyFileCase {
  std::string name;
  std::function<void(const fs::path&)> make;  // writes the key file at the path
  Expect add;                                 // Refused or WellFormed (either outcome)
  Expect export_key;                          // Refused or WellFormed
  const char* add_text = nullptr;
  const char* export_text = nullptr;
};

void check_key_file_case(const KeyFileCase& c) {
  SCOPED_TRACE(c.name);
  CaseFolder folder("key_" + c.name);
  // A database with one good line, a key file that export would overwrite, and the key file.
  const std::string good_line = "Carol;" + std::string(44, 'C') + ";";
  write_file(folder.work() / "PublicKeys.db", good_line + "\r\n");
  write_file(folder.work() / "Carol.key", good_line);
  c.make(folder.work() / "hostile.key");
  const Snapshot outside_before = folder.outside_snapshot();

  auto check_run = [&](const std::vector<std::string>& arguments, Expect expect, const char* text,
                       const std::vector<std::string>& may_change) {
    SCOPED_TRACE(arguments.front() + " " + arguments[1]);
    const Snapshot before = snapshot(folder.work());
    const CliResult result = folder.run(arguments);
    ASSERT_TRUE(result.exited()) << result.describe();
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.describe();
    EXPECT_TRUE(changes(outside_before, folder.outside_snapshot()).empty());
    const std::vector<std::string> changed = changes(before, snapshot(folder.work()));
    if (result.status != 0) {
      EXPECT_FALSE(result.err.empty());
      EXPECT_TRUE(changed.empty()) << changed.front();
    }
    for (const std::string& change : changed)
      EXPECT_TRUE(std::find(may_change.begin(), may_change.end(), change) != may_change.end()) << change;
    if (expect == Expect::Refused) {
      EXPECT_EQ(result.status, 1) << result.describe();
    }
    if (text != nullptr && result.status == 1) {
      EXPECT_EQ(result.err, std::string(text) + "\n");
    }
    // The good line always survives, first and whole.
    EXPECT_EQ(read_file(folder.work() / "PublicKeys.db").substr(0, good_line.size() + 2), good_line + "\r\n");
  };
  check_run({"keys", "add", "hostile.key"}, c.add, c.add_text, {"* PublicKeys.db"});
  // Exporting the added line (the second) may only write OWNER.key directly in the folder;
  // like the key manager it replaces a key file of that name.
  {
    const Snapshot before = snapshot(folder.work());
    const CliResult result = folder.run({"keys", "export", "2"});
    ASSERT_TRUE(result.exited()) << result.describe();
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.describe();
    EXPECT_TRUE(changes(outside_before, folder.outside_snapshot()).empty());
    for (const std::string& change : changes(before, snapshot(folder.work()))) {
      EXPECT_EQ(result.status, 0) << change;
      EXPECT_EQ(change.find('/'), std::string::npos) << change;
      EXPECT_EQ(change.substr(change.size() - 4), ".key") << change;
    }
    if (c.export_key == Expect::Refused) {
      EXPECT_EQ(result.status, 1) << result.describe();
    }
    if (c.export_text != nullptr && result.status == 1) {
      EXPECT_EQ(result.err, std::string(c.export_text) + "\n");
    }
  }
  check_run({"keys", "list"}, Expect::WellFormed, nullptr, {});
}

TEST_F(HostileCliTest, HostileKeyFiles) {
  const std::string key = "MnO0Up941qOZTCJd1rV6H4RtDc9mPBfU0egrqBliJdo+";  // a real key: import takes it
  auto text = [](std::string bytes) { return [bytes](const fs::path& path) { write_file(path, bytes); }; };
  // 100 MiB without a line end: as a sparse file (all NUL) and as generated text.
  const std::uintmax_t huge = under_sanitizer() ? (24u << 20) : (100u << 20);
  auto sparse = [huge](const fs::path& path) {
    write_file(path, "");
    fs::resize_file(path, huge);
  };
  auto long_text = [huge](const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    const std::string chunk(1 << 20, 'x');
    out << "Mallory;";
    for (std::uintmax_t written = 0; written < huge; written += chunk.size()) out << chunk;
  };
  std::string binary;
  std::mt19937 random(11);
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(random());

  const std::vector<KeyFileCase> cases = {
      {"empty", text(""), Expect::Refused, Expect::Refused, kInvalidPublicKey},
      {"binary", text(binary), Expect::Refused, Expect::Refused, kInvalidPublicKey},
      {"sparse_100MiB", sparse, Expect::Refused, Expect::Refused, kKeyFileLineTooLong},
      {"long_line_100MiB", long_text, Expect::Refused, Expect::Refused, kKeyFileLineTooLong},
      {"owner_dotdot", text("../outside/evil;" + key + ";"), Expect::WellFormed, Expect::Refused, nullptr,
       kOwnerNotAFileName},
      {"owner_deep_dotdot", text("../../../evil;" + key + ";"), Expect::WellFormed, Expect::Refused, nullptr,
       kOwnerNotAFileName},
      {"owner_absolute", text("/tmp/kestrel_robust_evil;" + key + ";"), Expect::WellFormed, Expect::Refused,
       nullptr, kOwnerNotAFileName},
      {"owner_nul", text(std::string("Eve\0../x;", 9) + key + ";"), Expect::WellFormed, Expect::Refused, nullptr,
       kOwnerNotAFileName},
      {"owner_names_existing_file", text("Carol;" + key + ";"), Expect::WellFormed, Expect::WellFormed},
      {"key_of_order_541", text("Mallory;+++++++++++++++++++++++++++++++++++++++++8++;"), Expect::Refused,
       Expect::Refused, kInvalidPublicKey, kNoKeySelected},
      {"duplicate_other_case", text("carol;" + std::string(44, 'c') + ";"), Expect::Refused, Expect::Refused,
       kKeyAlreadyAdded},
  };
  for (const KeyFileCase& c : cases) check_key_file_case(c);
  EXPECT_FALSE(fs::exists("/tmp/kestrel_robust_evil.key"));
}

// The first byte an .ekc decrypts to under a key: its OFB key stream over the first block.
char first_plain_byte(const std::string& ekc, const std::string& key) {
  std::string block = ekc.substr(0, 8);
  TBlowfish bf;
  bf.CipherMode = TCipherMode::OFB;
  bf.SetKey(key);
  bf.SetIV(key);
  bf.DecryptBlocks({reinterpret_cast<uint8_t*>(block.data()), block.size()});
  bf.Wipe();
  return block[0];
}

struct EkcCase {
  std::string name;
  std::string bytes;         // the .ekc file
  Expect expect;             // Refused or WellFormed
  std::string text = {};     // a part of the refusal text, where only one is right
  std::string key = "falcon passphrase";
};

// "decrypt-files --delete-source small.txt.ekc" on one damaged file: refused with exit 1 and
// nothing written or deleted, or (damage inside the body that no check can see) a complete
// output of the recorded size.
void check_ekc_case(const EkcCase& c, std::size_t original_size) {
  SCOPED_TRACE(c.name);
  CaseFolder folder("ekc_" + c.name);
  write_file(folder.work() / "key.pass", c.key + "\n");
  write_file(folder.work() / "small.txt.ekc", c.bytes);
  const Snapshot work_before = snapshot(folder.work());
  const Snapshot outside_before = folder.outside_snapshot();
  const CliResult result =
      folder.run({"decrypt-files", "--delete-source", "--passphrase-file", "key.pass", "small.txt.ekc"});
  ASSERT_TRUE(result.exited()) << result.describe();
  EXPECT_TRUE(changes(outside_before, folder.outside_snapshot()).empty());
  const std::vector<std::string> changed = changes(work_before, snapshot(folder.work()));
  if (result.status == 0) {
    EXPECT_EQ(changed, (std::vector<std::string>{"- small.txt.ekc", "+ small.txt"}));
    EXPECT_EQ(fs::file_size(folder.work() / "small.txt"), original_size);
  } else {
    EXPECT_EQ(result.status, 1) << result.describe();
    EXPECT_TRUE(changed.empty()) << changed.front();
    EXPECT_FALSE(result.err.empty());
    EXPECT_NE(result.err.find(c.text), std::string::npos) << result.err;
  }
  if (c.expect == Expect::Refused) {
    EXPECT_EQ(result.status, 1) << result.describe();
  }
}

TEST_F(HostileCliTest, DamagedEncryptedFiles) {
  CaseFolder source("ekc_source");
  std::string original;
  for (int i = 0; original.size() < 300; ++i) original += "record " + std::to_string(i * 7919 % 1000) + "; ";
  write_file(source.work() / "small.txt", original);
  write_file(source.work() / "key.pass", "falcon passphrase\n");
  const CliResult made = source.run({"encrypt-files", "--passphrase-file", "key.pass", "small.txt"});
  ASSERT_EQ(made.status, 0) << made.describe();
  const std::string ekc = read_file(source.work() / "small.txt.ekc");
  ASSERT_EQ(ekc.size() % 8, 0u);
  ASSERT_GE(ekc.size(), 32u);

  std::vector<EkcCase> cases;
  cases.push_back({"intact", ekc, Expect::WellFormed, ""});
  // Cut at every block boundary, zero length included: the pad is gone or the body ends early.
  for (std::size_t length = 0; length < ekc.size(); length += 8)
    cases.push_back({"cut_to_" + std::to_string(length), ekc.substr(0, length), Expect::Refused});
  cases.push_back({"zero_length", "", Expect::Refused, ekc_reason::kBadLength});
  for (const std::size_t length : {std::size_t{1}, std::size_t{7}, std::size_t{13}, ekc.size() - 1, ekc.size() + 3})
    cases.push_back({"length_" + std::to_string(length), (ekc + std::string(8, 'x')).substr(0, length),
                     Expect::Refused, ekc_reason::kBadLength});
  // One bit flipped: in "!", in "HZL", in the recorded size, in the pad, and in the body,
  // where OFB turns it into one changed bit of compressed data.
  const std::vector<std::pair<std::size_t, Expect>> flips = {
      {0, Expect::Refused}, {2, Expect::Refused}, {4, Expect::Refused}, {7, Expect::Refused},
      {ekc.size() - 1, Expect::Refused}, {12, Expect::WellFormed}, {ekc.size() / 2, Expect::WellFormed},
      {ekc.size() - 10, Expect::WellFormed}};
  for (const auto& [position, expect] : flips) {
    std::string flipped = ekc;
    flipped[position] = static_cast<char>(flipped[position] ^ 0x10);
    cases.push_back({"bit_flipped_at_" + std::to_string(position), flipped, expect});
  }
  cases.push_back({"all_bytes_flipped", std::string(ekc.size(), '\0'), Expect::Refused});
  // The recorded size changed to 2 GiB - 1 (OFB: flipping cipher bits flips the same plain
  // bits): refused as soon as the short body runs out, without making gigabytes of nothing.
  {
    std::string huge = ekc;
    const uint32_t change = static_cast<uint32_t>(original.size()) ^ 0x7FFFFFFFu;
    for (int i = 0; i < 4; ++i) huge[4 + i] = static_cast<char>(huge[4 + i] ^ static_cast<char>(change >> (8 * i)));
    cases.push_back({"size_2_GiB", huge, Expect::Refused, ekc_reason::kBodyTooShort});
  }
  // A wrong key whose first decrypted byte is "!" passes the first test; the header or the body
  // must give it away.
  std::string wrong_key;
  for (int i = 0; wrong_key.empty(); ++i) {
    const std::string candidate = "wrong key " + std::to_string(i);
    if (first_plain_byte(ekc, candidate) == '!') wrong_key = candidate;
  }
  cases.push_back({"wrong_key_passing_first_test", ekc, Expect::Refused, "", wrong_key});
  cases.push_back({"wrong_key", ekc, Expect::Refused, "", "falcon passphrasE"});

  for (const EkcCase& c : cases) check_ekc_case(c, original.size());
}

}  // namespace
}  // namespace kestrel::robust
