// The encrypt and decrypt flows end to end with the real curve, cipher and armour, on a key
// database in a fresh folder.
#include "../ec/small_order_points.h"
#include "../vectors/known_answers.h"
#include "cipher/blowfish.h"
#include "codec/armour.h"
#include "ec/ec_point.h"
#include "ec/elliptic_curve.h"
#include "ec/key_exchange.h"
#include "ec/key_text.h"
#include "keys/key_db.h"
#include "message/message_block.h"
#include "message/message_flow.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace kestrel {
namespace {

const std::string kAlicePassphrase = "correct horse";

std::string public_key_of(const std::string& owner, const std::string& passphrase) {
  TEllipticCurve ec;
  ec.PassPhrase = owner + passphrase;
  ec.MakeKeys();
  return ec.KeyPublic;
}

class MessageFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // About one key in 65536 is shorter than 44 characters; this passphrase gives a full one.
    alice_key = new std::string(public_key_of("Alice", kAlicePassphrase));
    ASSERT_EQ(alice_key->size(), 44u);
  }
  static void TearDownTestSuite() { delete alice_key; }

  void SetUp() override {
    write_database("Bob;2wyMYgRpnq9JqgQAU5Ljk2d7jEFmLMo+CaKehXCGrVJ+;\r\nAlice;" + *alice_key + ";\r\n");
  }
  void write_database(const std::string& content) const { scratch.write("PublicKeys.db", content); }

  MessageOutcome encrypt(const std::vector<std::string>& lines, const std::string& recipient = "Alice") {
    TKeyDB database(dir / "PublicKeys.db");
    return encrypt_message(lines, recipient, database, ec, bf);
  }

  MessageOutcome decrypt(const std::vector<std::string>& lines, const std::string& passphrase = kAlicePassphrase) {
    asked.clear();
    return decrypt_message(
        lines,
        [&](const std::string& owner) {
          asked.push_back(owner);
          return passphrase;
        },
        ec, bf);
  }

  // A block whose plain text is given raw (pad bytes included), encrypted as the flow would.
  std::vector<std::string> block_with_raw_plain_text(const std::string& padded) {
    TEllipticCurve sender;
    sender.KeyPublic = *alice_key;
    sender.MakeSession();
    TBlowfish cipher;
    cipher.CipherMode = TCipherMode::OFB;
    cipher.SetKey(sender.KeySession);
    cipher.SetIV(sender.KeySession + "Marble");
    std::string bytes = padded;
    cipher.EncryptBlocks({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
    return make_message_block("Alice", *alice_key, sender.ExchangedValue, Armour::TBase64().EncodeString(bytes));
  }

  void expect_secrets_wiped() const {
    EXPECT_TRUE(ec.PassPhrase.empty());
    EXPECT_TRUE(ec.KeySecret.empty());
    EXPECT_TRUE(ec.KeySession.empty());
    EXPECT_FALSE(bf.KeyReady());
  }

  static std::string* alice_key;
  test::ScratchFolder scratch;
  const fs::path dir = scratch.path();
  TEllipticCurve ec;
  TBlowfish bf;
  std::vector<std::string> asked;
};

std::string* MessageFlowTest::alice_key = nullptr;

TEST_F(MessageFlowTest, RoundTripsRestoreEveryLineExactly) {
  const std::vector<std::vector<std::string>> cases = {
      {"abc"},                              // 5 plain bytes, 8 cipher bytes
      {std::string(23, 'p')},               // 25 -> 32 cipher bytes (3n + 2: the armour adds a byte 0)
      {std::string(47, 'p')},               // 49 -> 56
      {std::string(71, 'p')},               // 73 -> 80
      {std::string(43, 'q')},               // 45 -> 48 cipher bytes, exactly 64 armour characters
      {""},
      {"", "first after empty", "", ""},
      {"  leading and trailing  ", "\t tab", " "},
      {std::string(5000, 'L'), "x"},
      {std::string("8-bit \x80\xa0\xe9\xff and \x01\x7f", 17), std::string(1, '\0')},
      {"carriage\r", "\rinside"},
  };
  for (const auto& lines : cases) {
    const MessageOutcome encrypted = encrypt(lines);
    ASSERT_TRUE(encrypted.ok()) << encrypted.refusal;
    EXPECT_EQ(encrypted.status, kEncryptedStatus);
    EXPECT_EQ(encrypted.owner_name, "Alice");
    ASSERT_GE(encrypted.lines.size(), 6u);
    EXPECT_EQ(encrypted.lines[1], "Alice");
    EXPECT_EQ(encrypted.lines[2], *alice_key);
    for (std::size_t i = 5; i + 1 < encrypted.lines.size(); ++i) EXPECT_EQ(encrypted.lines[i].size(), 64u);
    expect_secrets_wiped();

    const MessageOutcome decrypted = decrypt(encrypted.lines);
    ASSERT_TRUE(decrypted.ok()) << decrypted.refusal;
    EXPECT_EQ(decrypted.status, kDecryptedStatus);
    EXPECT_EQ(decrypted.lines, lines);
    EXPECT_EQ(asked, std::vector<std::string>{"Alice"});
    expect_secrets_wiped();
  }
}

TEST_F(MessageFlowTest, BodyLinesOfTheKnownSizes) {
  // "abc": 8 cipher bytes armour to 12 characters, the last "+".
  const MessageOutcome abc = encrypt({"abc"});
  ASSERT_TRUE(abc.ok());
  ASSERT_EQ(abc.lines.size(), 6u);
  EXPECT_EQ(abc.lines[5].size(), 12u);
  EXPECT_EQ(abc.lines[5].back(), '+');
  // A 45-byte plain text: one body line of exactly 64 characters and nothing after it.
  const MessageOutcome full = encrypt({std::string(43, 'q')});
  ASSERT_TRUE(full.ok());
  ASSERT_EQ(full.lines.size(), 6u);
  EXPECT_EQ(full.lines[5].size(), 64u);
  // 200 plain bytes: 208 cipher bytes, 278 characters: 4 full lines and 22.
  const MessageOutcome longer = encrypt({std::string(198, 'r')});
  ASSERT_TRUE(longer.ok());
  ASSERT_EQ(longer.lines.size(), 10u);
  EXPECT_EQ(longer.lines[9].size(), 22u);
}

TEST_F(MessageFlowTest, RewrappedBodyStillDecrypts) {
  const std::vector<std::string> lines{"A message long enough", "to need several body lines", std::string(150, 'z')};
  const MessageOutcome encrypted = encrypt(lines);
  ASSERT_TRUE(encrypted.ok());
  std::string body;
  for (std::size_t i = 5; i < encrypted.lines.size(); ++i) body += encrypted.lines[i];
  std::vector<std::string> rewrapped(encrypted.lines.begin(), encrypted.lines.begin() + 5);
  for (std::size_t i = 0; i < body.size(); i += 50) rewrapped.push_back(body.substr(i, 50));
  rewrapped.insert(rewrapped.begin() + 7, "");  // an empty line adds nothing
  rewrapped[4] = "line five may hold anything";
  const MessageOutcome decrypted = decrypt(rewrapped);
  ASSERT_TRUE(decrypted.ok()) << decrypted.refusal;
  EXPECT_EQ(decrypted.lines, lines);
}

TEST_F(MessageFlowTest, EncryptRefusalsChangeNothing) {
  EXPECT_EQ(encrypt({"text"}, "").refusal, kNoRecipient);
  EXPECT_EQ(encrypt({}, "Alice").refusal, kMessageMissing);
  EXPECT_EQ(encrypt({"text"}, "Carol").refusal, kInvalidPublicKey);
  EXPECT_EQ(encrypt({"text"}, "alice").refusal, kInvalidPublicKey);  // exact case
  EXPECT_TRUE(encrypt({"text"}, "  Alice\t").ok());                   // trimmed

  // A key that is not 44 characters, and 44 characters that are no point of the curve.
  write_database("Short;" + alice_key->substr(0, 43) + ";\r\nZero;" + std::string(44, '+') + ";\r\n");
  const MessageOutcome short_key = encrypt({"text"}, "Short");
  EXPECT_EQ(short_key.refusal, kInvalidPublicKey);
  EXPECT_TRUE(short_key.lines.empty());
  EXPECT_EQ(encrypt({"text"}, "Zero").refusal, kInvalidPublicKey);
  expect_secrets_wiped();
}

// A recipient key of small order would let anyone who intercepts the message try its few
// session values; it is refused even though it is 44 characters and a point of the curve.
TEST_F(MessageFlowTest, RecipientKeyOutsideThePrimeOrderGroupIsRefused) {
  for (const test::SmallOrderPoint& point : test::kSmallOrderPoints) {
    SCOPED_TRACE(point.name);
    ASSERT_EQ(std::string(point.key_text).size(), 44u);
    write_database("Mallory;" + std::string(point.key_text) + ";\r\n");
    const MessageOutcome outcome = encrypt({"for Mallory"}, "Mallory");
    EXPECT_EQ(outcome.refusal, kInvalidPublicKey);
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_EQ(outcome.public_key_text, point.key_text);
    EXPECT_TRUE(ec.ExchangedValue.empty());
    expect_secrets_wiped();
  }
}

TEST_F(MessageFlowTest, RecipientRemovedFromTheDatabaseIsRefused) {
  ASSERT_TRUE(encrypt({"first"}, "Alice").ok());
  write_database("Bob;2wyMYgRpnq9JqgQAU5Ljk2d7jEFmLMo+CaKehXCGrVJ+;\r\n");
  const MessageOutcome again = encrypt({"second"}, "Alice");
  EXPECT_EQ(again.refusal, kInvalidPublicKey);
  EXPECT_TRUE(again.owner_name.empty());
  EXPECT_TRUE(again.public_key_text.empty());
  fs::remove(dir / "PublicKeys.db");
  EXPECT_EQ(encrypt({"third"}, "Alice").refusal, kInvalidPublicKey);
}

TEST_F(MessageFlowTest, PassphraseAndHeaderChecks) {
  const MessageOutcome encrypted = encrypt({"secret"});
  ASSERT_TRUE(encrypted.ok());

  EXPECT_EQ(decrypt(encrypted.lines, "wrong").refusal, kWrongPassphrase);
  EXPECT_EQ(decrypt(encrypted.lines, "").refusal, kWrongPassphrase);
  expect_secrets_wiped();

  auto changed = encrypted.lines;
  changed[2][10] = changed[2][10] == 'A' ? 'B' : 'A';  // line 3
  EXPECT_EQ(decrypt(changed).refusal, kWrongPassphrase);
  changed = encrypted.lines;
  changed[1] = "Alice ";  // line 2 is taken as it is: a blank derives another key
  const MessageOutcome wrong_owner = decrypt(changed);
  EXPECT_EQ(wrong_owner.refusal, kWrongPassphrase);
  EXPECT_EQ(wrong_owner.owner_name, "Alice ");

  for (const auto& edit : {std::function<void(std::vector<std::string>&)>(
                               [](auto& l) { l.insert(l.begin(), "text above line 1"); }),
                           std::function<void(std::vector<std::string>&)>([](auto& l) { l[0] = " " + l[0]; }),
                           std::function<void(std::vector<std::string>&)>([](auto& l) { l[0] += " "; })}) {
    auto lines = encrypted.lines;
    edit(lines);
    EXPECT_EQ(decrypt(lines).refusal, kNotAMessageBlock);
    EXPECT_TRUE(asked.empty());  // refused before the passphrase is asked for
  }
  EXPECT_EQ(decrypt({}).refusal, kNotAMessageBlock);
  EXPECT_EQ(decrypt({"plain text"}).refusal, kNotAMessageBlock);
}

TEST_F(MessageFlowTest, NoBodyLinesDecryptToNothing) {
  const MessageOutcome encrypted = encrypt({"gone"});
  ASSERT_TRUE(encrypted.ok());
  const std::vector<std::string> header(encrypted.lines.begin(), encrypted.lines.begin() + 5);
  const MessageOutcome decrypted = decrypt(header);
  ASSERT_TRUE(decrypted.ok()) << decrypted.refusal;
  EXPECT_TRUE(decrypted.lines.empty());
}

TEST_F(MessageFlowTest, DamagedBlocksEndInAClearError) {
  const std::vector<std::string> lines{"The meeting is at noon.", "Bring the papers.", std::string(100, 'x')};
  const MessageOutcome encrypted = encrypt(lines);
  ASSERT_TRUE(encrypted.ok());
  const std::size_t last = encrypted.lines.size() - 1;

  const auto damaged = [&](auto edit) {
    auto block = encrypted.lines;
    edit(block);
    return decrypt(block);
  };
  const auto expect_refused = [&](const MessageOutcome& outcome, const char* text) {
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.refusal, text);
    EXPECT_TRUE(outcome.lines.empty());
  };
  expect_refused(damaged([](auto& b) { b[5].erase(10, 1); }), kDamagedMessage);       // a lost character
  expect_refused(damaged([](auto& b) { b[5].insert(10, "Q"); }), kDamagedMessage);    // an added character
  expect_refused(damaged([](auto& b) { b[6].insert(0, " "); }), kDamagedMessage);     // an added space
  // The end cut off. Four characters, a whole armour group: the last two characters alone may
  // carry nothing but the last byte's low bits, and when those are zero (one message in 16)
  // the cut loses nothing at all.
  expect_refused(damaged([&](auto& b) { b[last].resize(b[last].size() - 4); }), kDamagedMessage);
  expect_refused(damaged([](auto& b) { b.push_back("Regards, Bob"); }), kDamagedMessage);  // text after the body
  expect_refused(damaged([](auto& b) { b.erase(b.begin() + 6); }), kDamagedMessage);  // a lost body line

  // Another valid exchanged value passes the passphrase check and yields another session key.
  TEllipticCurve other;
  other.KeyPublic = *alice_key;
  other.MakeSession();
  expect_refused(damaged([&](auto& b) { b[3] = other.ExchangedValue; }), kDamagedMessage);
  // A value that is no point of the curve.
  expect_refused(damaged([](auto& b) { b[3] = std::string(44, '+'); }), kBadExchangedValue);
  expect_refused(damaged([](auto& b) { b[3] = ""; }), kBadExchangedValue);
  expect_secrets_wiped();
}

// An attacker sends Alice a block whose exchanged value T has small order, its body encrypted
// under x(k T) for a guess of her private scalar k modulo that order: whether it decrypts
// would tell the guess. Here the body is encrypted under the very session value Alice would
// derive, so only the check of T's order stands between the block and a successful decryption.
TEST_F(MessageFlowTest, ExchangedValueOutsideThePrimeOrderGroupIsRefused) {
  const std::vector<std::string> lines{"Did this decrypt?"};
  // A key whose scalar is no multiple of 3, 5 or 541, so that no x(k T) is zero (which the
  // component refuses on its own).
  const std::string passphrase = "a fine passphrase";
  TEllipticCurve alice;
  alice.PassPhrase = "Alice" + passphrase;
  alice.MakeKeys();
  TvlPoint k;
  ASSERT_TRUE(alice.TextToValue(alice.KeySecret, k));
  for (const test::SmallOrderPoint& point : test::kSmallOrderPoints) {
    SCOPED_TRACE(point.name);
    TvlPoint packed, x;
    TecPoint shared;
    ASSERT_TRUE(alice.TextToValue(point.key_text, packed));
    ASSERT_TRUE(shared.Unpack(packed));
    shared.Multiply(k);
    ASSERT_FALSE(shared.x.is_zero()) << "the shared point must not be refused for another reason";
    shared.PackX(x);
    const std::string session_key = alice.ValueToText(x);

    TBlowfish cipher;
    cipher.CipherMode = TCipherMode::OFB;
    cipher.StringMode = TStringMode::smNormal;
    cipher.SetKey(session_key);
    cipher.SetIV(session_key + "Marble");
    const std::string cipher_text = cipher.EncryptString(join_message_lines(lines));
    cipher.SetKey(session_key);
    cipher.SetIV(session_key + "Marble");
    ASSERT_EQ(cipher.DecryptString(cipher_text), join_message_lines(lines));  // the body is sound
    const std::vector<std::string> block =
        make_message_block("Alice", alice.KeyPublic, point.key_text, Armour::TBase64().EncodeString(cipher_text));

    const MessageOutcome outcome = decrypt(block, passphrase);
    EXPECT_EQ(outcome.refusal, kBadExchangedValue);
    EXPECT_EQ(asked, std::vector<std::string>{"Alice"});  // past the passphrase check
    EXPECT_TRUE(outcome.lines.empty());
    expect_secrets_wiped();
  }
}

// A character lost from or added to the body shifts every bit after it, so the pad bytes at
// the end come out wrong: the flow never reports success with other lines than those
// encrypted (a few edits leave the decoded bytes as they were, e.g. dropping the "+" that
// closes the armour). A character changed in place is another matter: the cipher runs in
// output-feedback mode and the format carries no authentication tag, so it changes the plain
// text at that spot only and cannot be detected.
TEST_F(MessageFlowTest, LostOrAddedCharactersNeverDecryptToOtherLines) {
  const std::vector<std::string> lines{"Pay 100 to Carol.", "", "Signed, Alice"};
  const MessageOutcome encrypted = encrypt(lines);
  ASSERT_TRUE(encrypted.ok());
  std::mt19937 random(20261212);
  for (int round = 0; round < 30; ++round) {
    auto block = encrypted.lines;
    std::string& line = block[5 + random() % (block.size() - 5)];
    const std::size_t at = random() % line.size();
    if (round % 2 == 0) line.erase(at, 1);
    else line.insert(at, 1, "+-09AZaz= \x80"[random() % 11]);
    const MessageOutcome outcome = decrypt(block);
    if (outcome.ok()) EXPECT_EQ(outcome.lines, lines) << "round " << round;
    else EXPECT_EQ(outcome.refusal, kDamagedMessage);
  }
}

TEST_F(MessageFlowTest, BodyOfOneToSevenBytesIsTooShort) {
  const MessageOutcome encrypted = encrypt({"x"});
  ASSERT_TRUE(encrypted.ok());
  for (const char* body : {"++", "MK7X", "MK7XMK"}) {  // 1, 3 and 4 (+1) decoded bytes
    auto block = encrypted.lines;
    block[5] = body;
    try {
      decrypt(block);
      ADD_FAILURE() << "no error for body " << body;
    } catch (const EInputError& e) {
      EXPECT_STREQ(e.what(), "Blowfish: Input not valid - too short");
    }
    expect_secrets_wiped();
  }
}

TEST_F(MessageFlowTest, PadBytesAndLineEndsAreChecked) {
  // Well formed: decrypts.
  const MessageOutcome good = decrypt(block_with_raw_plain_text(std::string("abc\n\r\x03\x03\x03", 8)));
  ASSERT_TRUE(good.ok()) << good.refusal;
  EXPECT_EQ(good.lines, std::vector<std::string>{"abc"});

  const std::string bad_plain_texts[] = {
      std::string("abc\n\r\x03\x02\x03", 8),                     // pad bytes not all equal
      std::string("abc\n\r\x00\x00\x00", 8),                     // pad value 0
      std::string("abcdefg\n\r\x09\x09\x09\x09\x09\x09\x09", 16),  // pad value above 8
      std::string("abc\n\r\x02\x02\x02", 8),                     // pad value disagrees with the length
      std::string("abcdef\n\x01", 8),                            // not ending in LF CR
      std::string(8, '\x08'),                                     // a pad block alone: no line at all
  };
  for (const std::string& plain : bad_plain_texts)
    EXPECT_EQ(decrypt(block_with_raw_plain_text(plain)).refusal, kDamagedMessage);
}

// Messages made by an independent implementation with a known scalar r: the exchange and the
// encryption give the block byte for byte, and the decrypt flow gives the lines back.
TEST(MessageKnownAnswers, EncryptByteExactAndDecrypt) {
  const auto crlf_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  };
  const std::vector<test::VectorRow> rows = test::read_vector_table("messages.tsv");
  ASSERT_EQ(rows.size(), 4u);
  for (const test::VectorRow& row : rows) {
    SCOPED_TRACE(row.at("name"));
    const std::string owner = test::unhex(row.at("recipient_owner_hex"));
    const std::string passphrase = test::unhex(row.at("recipient_passphrase_hex"));
    const std::vector<std::string> lines = crlf_lines(test::read_vector_file("messages/" + row.at("name") + ".txt"));
    const std::string block = test::read_vector_file("messages/" + row.at("name") + ".asc");

    TEllipticCurve ec;
    ec.PassPhrase = owner + passphrase;
    ec.MakeKeys();
    std::string r_hex = row.at("scalar_r_hex");
    for (char& c : r_hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    r_hex.insert(0, (4 - r_hex.size() % 4) % 4, '0');
    TvlPoint Q, r, R, S;
    ASSERT_TRUE(ec.TextToValue(ec.KeyPublic, Q));
    ASSERT_TRUE(ECCrypt::HexToVl(r_hex, r));
    ASSERT_TRUE(ComputeSessionPair(Q, r, R, S));
    const std::string session_key = ec.ValueToText(S);
    TBlowfish cipher;
    cipher.CipherMode = TCipherMode::OFB;
    cipher.StringMode = TStringMode::smNormal;
    cipher.SetKey(session_key);
    cipher.SetIV(session_key + "Marble");
    const std::string armoured = Armour::TBase64().EncodeString(cipher.EncryptString(join_message_lines(lines)));
    std::string made;
    for (const std::string& line : make_message_block(owner, ec.KeyPublic, ec.ValueToText(R), armoured))
      made += line + "\r\n";
    EXPECT_EQ(made, block);

    TBlowfish bf;
    const MessageOutcome decrypted =
        decrypt_message(crlf_lines(block), [&](const std::string&) { return passphrase; }, ec, bf);
    ASSERT_TRUE(decrypted.ok()) << decrypted.refusal;
    EXPECT_EQ(decrypted.lines, lines);
  }
}

}  // namespace
}  // namespace kestrel
