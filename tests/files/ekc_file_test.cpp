// One file into its .ekc and back: the byte layout against the whole-buffer construction and
// a known answer, the names, deleting sources, and every kind of damaged input refused with
// nothing written and the input kept. The layout and the damage cases run on one thread and
// on two (ekc_file.h): the same bytes and the same texts.
#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "files_test_support.h"
#include "../cipher/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kestrel;
using namespace kestrel::test;

namespace {

const std::string kKey = "Marble falcon 1998";

void encrypt(const fs::path& source, const std::string& key = kKey, bool delete_source = false, unsigned threads = 1) {
  encrypt_file(LocalFileSystem::instance(), source, key, delete_source, {}, threads).commit();
}

void decrypt(const fs::path& input, const std::string& key = kKey, bool delete_source = false, unsigned threads = 1) {
  decrypt_file(LocalFileSystem::instance(), input, key, delete_source, {}, threads).commit();
}

constexpr unsigned kThreadCounts[] = {1, 2};

// The three letters abc: their LZH body is F6 FB BD E0, so the whole .ekc is known.
TEST(EkcFile, KnownAnswerForAbc) {
  ScratchFolder dir;
  write_file(dir / "abc.txt", "abc");
  encrypt(dir / "abc.txt");
  const std::string payload = from_hex("21485A4C03000000F6FBBDE0");
  EXPECT_EQ(to_hex(read_file(dir / "abc.txt.ekc")), to_hex(encrypt_blocks(padded(payload), kKey)));
}

// The streaming output equals what compressing and encrypting whole buffers gives, at the
// compressor's 32768-byte pieces, around the 64 KiB stream buffers and, on two threads, around
// the encoder's token blocks (8192 tokens, 4 in flight: random bytes are a token each).
TEST(EkcFile, SameBytesAsWholeBufferEncryptionAndRoundTrip) {
  std::vector<std::size_t> sizes{0, 1, 7, 8, 9, 4096, 8191, 8192, 8193, 32767, 32768, 32769, 40961, 65535, 65536, 65537, 140000};
  std::mt19937 random(18);
  for (int i = 0; i < 4; ++i) sizes.push_back(28000 + random() % 10000);  // about the ring's 32768 tokens
  for (const unsigned threads : kThreadCounts) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + " bytes, threads " + std::to_string(threads));
      ScratchFolder dir;
      const std::string content = size % 2 ? sample(size, static_cast<uint32_t>(size)) : random_bytes(size, 7);
      write_file(dir / "f", content);
      encrypt(dir / "f", kKey, false, threads);
      const std::string ekc = read_file(dir / "f.ekc");
      EXPECT_EQ(ekc.size() % 8, 0u);
      EXPECT_TRUE(ekc == reference_ekc(content, kKey));

      fs::remove(dir / "f");
      decrypt(dir / "f.ekc", kKey, false, threads);
      EXPECT_TRUE(read_file(dir / "f") == content);
      EXPECT_EQ(dir.names(), (std::vector<std::string>{"f", "f.ekc"}));
    }
  }
}

// Random bytes whose payload has exactly `target` bytes: random data grows the payload by
// about 9/8 byte per byte, so a few corrections of the length find it; a length that jumps
// over the target is retried with other bytes.
std::string source_with_payload(std::size_t target) {
  for (uint32_t seed = 1;; ++seed) {
    std::size_t size = target * 8 / 9;
    for (int attempt = 0; attempt < 12; ++attempt) {
      const std::string content = random_bytes(size, seed);
      const std::size_t payload = reference_payload(content).size();
      if (payload == target) return content;
      const long miss = static_cast<long>(target) - static_cast<long>(payload);
      size = static_cast<std::size_t>(static_cast<long>(size) + (miss > 0 ? std::max(1L, miss * 8 / 9) : std::min(-1L, miss * 8 / 9)));
    }
  }
}

// Payloads of 4088..4104 bytes put the end of the cipher text on both sides of the desktop
// program's 4096-byte chunk; 65528, 65536 and 65544 give .ekc files that end before, exactly
// at and after the first read of our stream buffer (64 KiB + one held block).
TEST(EkcFile, PayloadSizesAroundChunkEdges) {
  std::vector<std::size_t> payloads;
  for (std::size_t p = 4088; p <= 4104; ++p) payloads.push_back(p);
  for (const std::size_t p : {65528, 65536, 65544}) payloads.push_back(p);
  for (const std::size_t payload : payloads) {
    SCOPED_TRACE(payload);
    const std::string content = source_with_payload(payload);
    ScratchFolder dir;
    write_file(dir / "f", content);
    encrypt(dir / "f", kKey, true);
    const std::string ekc = read_file(dir / "f.ekc");
    EXPECT_EQ(ekc.size(), (payload / 8 + 1) * 8);
    EXPECT_TRUE(ekc == reference_ekc(content, kKey));
    decrypt(dir / "f.ekc", kKey, true);
    EXPECT_TRUE(read_file(dir / "f") == content);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"f"});
  }
}

// The whole .ekc fits in one read while the output fills many write buffers.
TEST(EkcFile, HighlyCompressibleFileComesBack) {
  ScratchFolder dir;
  const std::string content = std::string(1 << 20, 'z') + sample(20000) + std::string(300000, ' ');
  write_file(dir / "f", content);
  encrypt(dir / "f", kKey, true);
  EXPECT_LT(fs::file_size(dir / "f.ekc"), 65536u);
  decrypt(dir / "f.ekc", kKey, true);
  EXPECT_TRUE(read_file(dir / "f") == content);
}

TEST(EkcFile, DeleteSourceAlsoForReadOnlySources) {
  ScratchFolder dir;
  write_file(dir / "ro.txt", "read-only text");
  fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  encrypt(dir / "ro.txt", kKey, true);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"ro.txt.ekc"});
  fs::permissions(dir / "ro.txt.ekc", fs::perms::owner_read);
  decrypt(dir / "ro.txt.ekc", kKey, true);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"ro.txt"});
  EXPECT_EQ(read_file(dir / "ro.txt"), "read-only text");
}

TEST(EkcFile, ExistingOutputIsReplaced) {
  ScratchFolder dir;
  write_file(dir / "a", "new content");
  write_file(dir / "a.ekc", "old");
  encrypt(dir / "a");
  write_file(dir / "a", "old");
  decrypt(dir / "a.ekc");
  EXPECT_EQ(read_file(dir / "a"), "new content");
}

TEST(EkcNames, EncryptedAndDecryptedNames) {
  EXPECT_EQ(encrypted_name("/d/report.doc"), fs::path("/d/report.doc.ekc"));
  EXPECT_EQ(encrypted_name("a.ekc"), fs::path("a.ekc.ekc"));
  EXPECT_EQ(decrypted_name("/d/report.doc.ekc"), fs::path("/d/report.doc"));
  EXPECT_EQ(decrypted_name("a.ekc.ekc"), fs::path("a.ekc"));
  for (const char* refused : {"a", "a.EKC", "a.ekc.bak", ".ekc", "/d/.ekc", "ekc"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(error_text([&] { decrypted_name(refused); }),
              std::string(refused) + " : not decrypted, the name does not end in \".ekc\"");
  }
}

TEST(EkcDecrypt, NameNotEndingInEkcIsRefusedAndTheInputKept) {
  ScratchFolder dir;
  write_file(dir / "a", "plain");
  encrypt(dir / "a");
  // Written anew rather than renamed: a rename that changes only the case may keep the old
  // spelling on a file system that ignores case.
  const std::string encrypted = read_file(dir / "a.ekc");
  fs::remove(dir / "a.ekc");
  write_file(dir / "a.EKC", encrypted);
  EXPECT_EQ(error_text([&] { decrypt(dir / "a.EKC", kKey, true); }),
            (dir / "a.EKC").string() + " : not decrypted, the name does not end in \".ekc\"");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a", "a.EKC"}));
}

// A key that passes the first-byte test for this file, found by trying keys in turn (about
// one in 256 does).
std::string key_passing_first_byte_test(const std::string& ekc) {
  for (int i = 0;; ++i) {
    const std::string key = "try " + std::to_string(i);
    TBlowfish bf;
    bf.CipherMode = TCipherMode::OFB;
    bf.SetKey(key);
    bf.SetIV(key);
    std::string block = ekc.substr(0, 8);
    bf.DecryptBlocks({reinterpret_cast<uint8_t*>(block.data()), 8});
    if (block[0] == '!') return key;
  }
}

// Every input that is not a sound .ekc for the key is refused with its own text, nothing is
// written (an existing output stays as it was), and the input is kept although delete is on.
TEST(EkcDecrypt, DamagedInputsAreRefusedAndNothingWritten) {
  const std::string content = random_bytes(5000, 3);
  const std::string payload = reference_payload(content);
  const std::string ekc = reference_ekc(content, kKey);
  auto with_size = [&](uint32_t size) {
    std::string p = payload;
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<char>(size >> (8 * i));
    return encrypt_blocks(padded(p), kKey);
  };
  const std::string refused = " : ";
  struct Case {
    const char* what;
    std::string input;
    std::string key;
    std::string text;  // after "<path> : ", or the whole text when it starts with '='
  };
  const std::string wrong = "=Your decrypt key is wrong!";
  const Case cases[] = {
      {"other key", ekc, "Marble falcon 1999", wrong},
      {"key in other letter case", ekc, "MARBLE FALCON 1998", wrong},
      {"key of 57 characters", ekc, std::string(57, 'k'), "=Blowfish: Key must be between 1 and 56 bytes"},
      {"empty payload", encrypt_blocks(padded(""), kKey), kKey, wrong},
      {"fast-mode payload", encrypt_blocks(padded("WRZL\0\0\0\0\x01\x00\x80"), kKey), kKey, wrong},
      {"key passing the first-byte test", ekc, key_passing_first_byte_test(ekc), ekc_reason::kBadHeader},
      {"other signature", encrypt_blocks(padded("!HZX" + payload.substr(4)), kKey), kKey, ekc_reason::kBadHeader},
      {"header cut short", encrypt_blocks(padded("!HZL\x05"), kKey), kKey, ekc_reason::kBadHeader},
      {"empty file", "", kKey, ekc_reason::kBadLength},
      {"length 5", ekc.substr(0, 5), kKey, ekc_reason::kBadLength},
      {"3 bytes appended", ekc + "abc", kKey, ekc_reason::kBadLength},
      {"last block cut off", ekc.substr(0, ekc.size() - 8), kKey, ekc_reason::kBadPad},
      {"pad value 0", encrypt_blocks(payload + std::string(8 - payload.size() % 8, '\0'), kKey), kKey,
       ekc_reason::kBadPad},
      {"pad value 9", encrypt_blocks(payload + std::string(8 - payload.size() % 8 + 8, '\x09'), kKey), kKey,
       ekc_reason::kBadPad},
      {"pad bytes unequal", encrypt_blocks(payload.substr(0, payload.size() / 8 * 8 - 2) + "\x01\x02", kKey), kKey,
       ekc_reason::kBadPad},
      {"size one more", with_size(5001), kKey, ekc_reason::kBodyTooShort},
      {"size one less", with_size(4999), kKey, ekc_reason::kBodyTooLong},
      {"size 4 GiB - 1", with_size(0xFFFFFFFF), kKey, ekc_reason::kBodyTooShort},
      {"body cut by 2 bytes", encrypt_blocks(padded(payload.substr(0, payload.size() - 2)), kKey), kKey,
       ekc_reason::kBodyTooShort},
      {"body with 8 more bytes", encrypt_blocks(padded(payload + "12345678"), kKey), kKey, ekc_reason::kBodyTooLong},
  };
  for (const unsigned threads : kThreadCounts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      ScratchFolder dir;
      write_file(dir / "x.ekc", c.input);
      write_file(dir / "x", "keep me");
      const std::string expected = c.text[0] == '=' ? c.text.substr(1) : (dir / "x.ekc").string() + refused + c.text;
      EXPECT_EQ(error_text([&] { decrypt(dir / "x.ekc", c.key, true, threads); }), expected);
      EXPECT_EQ(dir.names(), (std::vector<std::string>{"x", "x.ekc"}));
      EXPECT_EQ(read_file(dir / "x"), "keep me");
    }
  }
}

TEST(EkcDecrypt, EmptySourceComesBack) {
  ScratchFolder dir;
  write_file(dir / "empty", "");
  encrypt(dir / "empty", kKey, true);
  EXPECT_EQ(read_file(dir / "empty.ekc").size(), 16u);  // 8 header + 1..2 body bytes, padded
  decrypt(dir / "empty.ekc", kKey, true);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"empty"});
  EXPECT_EQ(read_file(dir / "empty"), "");
}

}  // namespace
