// TBlowfish: pad bytes, string modes, the vector fold, chaining across operations, streams,
// refusals and their exact texts.
#include "cipher/blowfish.h"
#include "hex.h"
#include "support/memory_byte_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;
using kestrel::test::from_hex;
using kestrel::test::MemoryStream;

namespace {

// Used by every test that must hold in all four modes.
constexpr TCipherMode kAllModes[] = {TCipherMode::ECB, TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB};

// A component keyed and started the way the message and file flows do it.
void start(TBlowfish& bf, TCipherMode mode, TStringMode string_mode = TStringMode::smNormal) {
  bf.CipherMode = mode;
  bf.StringMode = string_mode;
  // The vector text is longer than 8 bytes; SetIV folds it (see
  // SetIVFoldsTheTextIntoEightColumns).
  bf.SetKey("session key text");
  bf.SetIV("session key textMarble");
}

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // Byte i is (i * 131 + 7) mod 256, so byte 0 is 7 and byte 1 is 138.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 131 + 7);
  return s;
}

template <class Action>
std::string error_text(Action action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

MemoryStream stream_of(const std::string& s) { return MemoryStream(std::vector<uint8_t>(s.begin(), s.end())); }
std::string text_of(const MemoryStream& m) { return std::string(m.bytes().begin(), m.bytes().end()); }

TEST(Blowfish, StringRoundTripInEveryModeAndStringModeForLengthsAroundBlocks) {
  for (const TCipherMode mode : kAllModes) {
    for (const TStringMode string_mode : {TStringMode::smNormal, TStringMode::smEncode}) {
      for (const std::size_t n : {1, 7, 8, 9, 15, 16, 17, 100}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << "/" << static_cast<int>(string_mode) << "/" << n);
        TBlowfish bf;
        start(bf, mode, string_mode);
        const std::string cipher = bf.EncryptString(pattern(n));
        // There is always at least one pad byte: n = 7 gives 8 bytes, and n = 8 gives 16.
        const std::size_t raw = (n / 8 + 1) * 8;
        // The encoded form has four characters per three bytes, plus remainder + 1 characters for
        // a partial group, with no '=' fill. For raw 16: 5 groups give 20 characters, and the
        // remainder 1 adds 2, so 22.
        EXPECT_EQ(cipher.size(), string_mode == TStringMode::smNormal ? raw : raw / 3 * 4 + (raw % 3 == 0 ? 0 : raw % 3 + 1));
        // Encryption moved the chain forward, so the vector is set again before decrypting (ECB
        // ignores it).
        bf.SetIV("session key textMarble");
        EXPECT_EQ(bf.DecryptString(cipher), pattern(n));
      }
    }
  }
}

TEST(Blowfish, EmptyStringStaysEmptyWithoutPadBlock) {
  TBlowfish bf;
  start(bf, TCipherMode::OFB);
  EXPECT_EQ(bf.EncryptString(""), "");
  // Decrypting an empty string is not refused as too short.
  EXPECT_EQ(bf.DecryptString(""), "");
}

TEST(Blowfish, WholeBlockGetsAFullPadBlockOfEights) {
  TBlowfish bf;
  start(bf, TCipherMode::CBC);
  // 8 plain bytes encrypt to 16 bytes: the plain block plus a full pad block.
  const std::string cipher = bf.EncryptString("12345678");
  ASSERT_EQ(cipher.size(), 16u);
  std::string raw = cipher;
  bf.SetIV("session key textMarble");
  // DecryptBlocks drops nothing, which exposes the pad bytes.
  bf.DecryptBlocks({reinterpret_cast<uint8_t*>(raw.data()), raw.size()});
  EXPECT_EQ(raw, "12345678" + std::string(8, '\x08'));
}

TEST(Blowfish, PadDropRuleOnDecryptString) {
  // ECB blocks are independent, so a chosen last plain block yields a known last byte.
  struct Case {
    char last;
    std::size_t kept;  // of 16 decrypted bytes
  };
  // Only the last byte is read as the pad length. 0x08 drops 8 bytes although the bytes before it
  // are not 8s, and a last byte outside 1 to 8 (0, 9, 255) drops just one byte.
  for (const Case c : {Case{'\x01', 15}, Case{'\x08', 8}, Case{'\x00', 15}, Case{'\x09', 15}, Case{'\xFF', 15}}) {
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(c.last)));
    TBlowfish bf;
    start(bf, TCipherMode::ECB);
    // Two ECB blocks with no pad added, so the chosen byte is the final plain byte.
    std::string blocks = pattern(15) + c.last;
    bf.EncryptBlocks({reinterpret_cast<uint8_t*>(blocks.data()), blocks.size()});
    EXPECT_EQ(bf.DecryptString(blocks), (pattern(15) + c.last).substr(0, c.kept));
  }
}

TEST(Blowfish, SetIVFoldsTheTextIntoEightColumns) {
  struct Case {
    std::string iv;
    std::string vector;  // the 8 bytes it must amount to
  };
  const std::string t16 = pattern(16);
  std::string folded(8, '\0');
  // A 16-byte text folds by XOR-ing byte i with byte i + 8.
  for (int i = 0; i < 8; ++i) folded[i] = static_cast<char>(t16[i] ^ t16[i + 8]);
  const Case cases[] = {
      {"", std::string(8, '\0')},
      {"abc", std::string("abc") + std::string(5, '\0')},
      {"ABCDEFGH", "ABCDEFGH"},
      {t16, folded},
  };
  for (const Case& c : cases) {
    TBlowfish by_text, by_vector;
    start(by_text, TCipherMode::CBC);
    start(by_vector, TCipherMode::CBC);
    by_text.SetIV(c.iv);
    by_vector.SetIV(c.vector);
    EXPECT_TRUE(by_text.IVReady());
    // Equal output under the same key shows that the text and its folded 8 bytes set the same
    // vector.
    EXPECT_EQ(by_text.EncryptString("same plain text"), by_vector.EncryptString("same plain text"));
  }
}

TEST(Blowfish, ChainContinuesAcrossOperationsUntilSetIV) {
  for (const TCipherMode mode : {TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    TBlowfish bf;
    start(bf, mode);
    const std::string first = bf.EncryptString("same text");
    // The second call continues from the chain state the first left, so equal plain texts give
    // different cipher texts.
    const std::string second = bf.EncryptString("same text");
    EXPECT_NE(first, second);
    bf.SetIV("session key textMarble");
    EXPECT_EQ(bf.EncryptString("same text"), first);
    // Decrypting the two in order with one vector gives both back.
    bf.SetIV("session key textMarble");
    // Decrypting in the same order after one reset follows the same chain and recovers both.
    EXPECT_EQ(bf.DecryptString(first), "same text");
    EXPECT_EQ(bf.DecryptString(second), "same text");
  }
}

TEST(Blowfish, RefusalsAndTheirTexts) {
  TBlowfish bf;
  // The missing key is reported before anything else is checked.
  EXPECT_EQ(error_text([&] { bf.EncryptString("x"); }), "Blowfish: Key not set");
  EXPECT_EQ(error_text([&] { bf.DecryptString("x"); }), "Blowfish: Key not set");
  EXPECT_EQ(error_text([&] { bf.SetKey(""); }), "Blowfish: Key must be between 1 and 56 bytes");
  EXPECT_EQ(error_text([&] { bf.SetKey(std::string(57, 'k')); }), "Blowfish: Key must be between 1 and 56 bytes");
  // A refused SetKey leaves no key set on a fresh component.
  EXPECT_FALSE(bf.KeyReady());

  bf.SetKey("k");
  // ECB needs no vector; the three chaining modes refuse without one.
  bf.CipherMode = TCipherMode::ECB;
  EXPECT_EQ(bf.DecryptString(bf.EncryptString("no vector needed")), "no vector needed");
  for (const TCipherMode mode : {TCipherMode::CBC, TCipherMode::CFB, TCipherMode::OFB}) {
    bf.CipherMode = mode;
    EXPECT_EQ(error_text([&] { bf.EncryptString("x"); }), "Blowfish: IV not set");
  }

  bf.SetIV("v");
  bf.StringMode = TStringMode::smNormal;
  // In smNormal, 7 bytes are shorter than a block, and 9 bytes are not a whole number of blocks.
  EXPECT_EQ(error_text([&] { bf.DecryptString("1234567"); }), "Blowfish: Input not valid - too short");
  EXPECT_EQ(error_text([&] { bf.DecryptString("123456789"); }),
            "Blowfish: Input not valid - not a whole number of blocks");
  bf.StringMode = TStringMode::smEncode;
  // "MK7X" decodes to 3 bytes, which are too short. CR and LF are outside the alphabet.
  EXPECT_EQ(error_text([&] { bf.DecryptString("MK7X"); }), "Blowfish: Input not valid - too short");
  EXPECT_EQ(error_text([&] { bf.DecryptString("MK7X\r\nMK7X"); }),
            "Blowfish: Error converting from Base64 - invalid character");
  // '=' is refused too. Conversion errors raise EConvertError, while length errors raise
  // EInputError.
  EXPECT_THROW(bf.DecryptString("MK7X=="), EConvertError);
  EXPECT_THROW(bf.DecryptString("1234567"), EInputError);
}

TEST(Blowfish, TooLongKeyKeepsThePreviousKey) {
  TBlowfish bf, reference;
  start(bf, TCipherMode::OFB);
  start(reference, TCipherMode::OFB);
  EXPECT_THROW(bf.SetKey(std::string(57, 'k')), EKeyError);
  EXPECT_TRUE(bf.KeyReady());
  // Output equal to the reference's shows that the old key is still in use.
  EXPECT_EQ(bf.EncryptString("still the old key"), reference.EncryptString("still the old key"));
}

TEST(Blowfish, WipeForgetsKeyAndVector) {
  TBlowfish bf;
  start(bf, TCipherMode::OFB);
  bf.Wipe();
  EXPECT_FALSE(bf.KeyReady());
  EXPECT_FALSE(bf.IVReady());
  EXPECT_EQ(error_text([&] { bf.EncryptString("x"); }), "Blowfish: Key not set");
  bf.SetKey("session key text");
  // After Wipe, setting a key again is not enough: the vector must also be set again.
  EXPECT_EQ(error_text([&] { bf.EncryptString("x"); }), "Blowfish: IV not set");
}

TEST(Blowfish, EncodeTextTailsAndAlphabet) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"", ""}, {"a", "ME"}, {"ab", "MK6"}, {"abc", "MK7X"}, {std::string("\0\0\0", 3), "++++"},
      {"\xFF\xFF\xFF", "zzzz"}, {"\xFB\xEF\xBE", "yyyy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TBlowfish::EncodeText(c.bytes), c.text);
    EXPECT_EQ(TBlowfish::DecodeText(c.text), c.bytes);
  }
  // A single trailing character carries fewer than 8 bits, so it decodes to nothing.
  EXPECT_EQ(TBlowfish::DecodeText("MK7XM"), "abc");  // a single trailing character carries nothing
  const std::string all = pattern(256);
  // All 256 byte values survive the round trip.
  EXPECT_EQ(TBlowfish::DecodeText(TBlowfish::EncodeText(all)), all);
}

TEST(BlowfishStream, SizesAroundTheChunk) {
  struct Case {
    std::size_t plain, cipher;
  };
  // The stream adds one to eight pad bytes like the string form: 4088 becomes 4096, 4095 becomes
  // 4096, 4096 becomes 4104 (a full pad block), and 8193 becomes 8200.
  for (const Case c : {Case{1, 8}, Case{4088, 4096}, Case{4095, 4096}, Case{4096, 4104}, Case{8193, 8200}}) {
    for (const TCipherMode mode : kAllModes) {
      SCOPED_TRACE(testing::Message() << c.plain << " mode " << static_cast<int>(mode));
      TBlowfish bf;
      start(bf, mode);
      MemoryStream source = stream_of(pattern(c.plain)), cipher, plain;
      bf.EncryptStream(source, cipher);
      EXPECT_EQ(cipher.bytes().size(), c.cipher);
      // The stream and the string forms give the same cipher bytes.
      bf.SetIV("session key textMarble");
      // The stream form and the string form give the same cipher bytes.
      EXPECT_EQ(text_of(cipher), bf.EncryptString(pattern(c.plain)));
      bf.SetIV("session key textMarble");
      bf.DecryptStream(cipher, plain);
      EXPECT_EQ(text_of(plain), pattern(c.plain));
    }
  }
}

TEST(BlowfishStream, EmptySourceLeavesTheDestinationAlone) {
  TBlowfish bf;
  start(bf, TCipherMode::OFB);
  MemoryStream empty, destination = stream_of("kept");
  bf.EncryptStream(empty, destination);
  bf.DecryptStream(empty, destination);
  // With an empty source, neither direction writes to the destination, so "kept" stays.
  EXPECT_EQ(text_of(destination), "kept");
}

TEST(BlowfishStream, FinalChunkDropsAsManyBytesAsItsLastByteSays) {
  // Unlike the string form, the count is not limited to 1..8: 0 drops nothing, and a count
  // larger than the final chunk drops all of it.
  struct Case {
    std::size_t length;
    uint8_t last;
    std::size_t written;
  };
  // For 16 bytes with last byte 12, 4 bytes are written. For 4112 bytes, the final chunk is the 16
  // bytes after the first 4096: last byte 9 keeps 7 of them (4103 in all), and 17 drops the whole
  // final chunk (4096).
  for (const Case c : {Case{16, 0, 16}, Case{16, 12, 4}, Case{16, 16, 0}, Case{16, 200, 0}, Case{4112, 9, 4096 + 7},
                       Case{4112, 17, 4096}}) {
    SCOPED_TRACE(testing::Message() << c.length << "/" << int{c.last});
    TBlowfish bf;
    start(bf, TCipherMode::ECB);
    std::string blocks = pattern(c.length);
    blocks.back() = static_cast<char>(c.last);
    const std::string plain = blocks;
    // EncryptBlocks adds no pad, so the decrypted last byte is exactly the chosen count.
    bf.EncryptBlocks({reinterpret_cast<uint8_t*>(blocks.data()), blocks.size()});
    MemoryStream source = stream_of(blocks), destination;
    bf.DecryptStream(source, destination);
    EXPECT_EQ(text_of(destination), plain.substr(0, c.written));
  }
}

TEST(BlowfishStream, RefusalsWriteNothing) {
  TBlowfish bf;
  MemoryStream source = stream_of(pattern(24)), destination;
  EXPECT_EQ(error_text([&] { bf.EncryptStream(source, destination); }), "Blowfish: Key not set");
  bf.SetKey("k");
  bf.CipherMode = TCipherMode::OFB;
  // The stream form also needs a vector in OFB.
  EXPECT_EQ(error_text([&] { bf.DecryptStream(source, destination); }), "Blowfish: IV not set");
  bf.SetIV("v");
  // 4097 bytes are refused as a whole, even though the first 4096 bytes are whole blocks.
  MemoryStream partial = stream_of(pattern(4097));
  EXPECT_EQ(error_text([&] { bf.DecryptStream(partial, destination); }),
            "Blowfish: Input not valid - not a whole number of blocks");
  // All three refusals wrote nothing to the destination.
  EXPECT_TRUE(destination.bytes().empty());
}

// A source whose reads fail after the first chunk, and a destination that stores nothing.
class FailingSource : public MemoryStream {
 public:
  using MemoryStream::MemoryStream;
  int64_t read(void* buffer, int64_t count) override {
    // The first read works, and every later read returns -1.
    if (reads_++ > 0) return -1;
    return MemoryStream::read(buffer, count);
  }

 private:
  int reads_ = 0;
};

class FullDestination : public MemoryStream {
 public:
  // Reports zero bytes written for every write.
  int64_t write(const void*, int64_t) override { return 0; }
};

TEST(BlowfishStream, ReadAndWriteFailuresAreReported) {
  TBlowfish bf;
  start(bf, TCipherMode::OFB);
  const std::string data = pattern(10000);
  FailingSource source(std::vector<uint8_t>(data.begin(), data.end()));
  MemoryStream destination;
  // 10000 bytes need more than one read, so the second read fails.
  EXPECT_EQ(error_text([&] { bf.EncryptStream(source, destination); }), "Blowfish: Error reading from input stream");
  MemoryStream readable = stream_of(data);
  FullDestination full;
  EXPECT_EQ(error_text([&] { bf.EncryptStream(readable, full); }), "Blowfish: Error writing to output stream");
  // A write failure in decryption raises EInOutError.
  EXPECT_THROW(bf.DecryptStream(readable, full), EInOutError);
}

TEST(BlowfishBlocks, RefusePartialBlocksAndContinueTheChain) {
  TBlowfish whole, pieces;
  start(whole, TCipherMode::CBC);
  start(pieces, TCipherMode::CBC);
  std::string a = pattern(64), b = a;
  whole.EncryptBlocks({reinterpret_cast<uint8_t*>(a.data()), 64});
  pieces.EncryptBlocks({reinterpret_cast<uint8_t*>(b.data()), 24});
  // 24 + 40 = 64. Splits on block boundaries give the same result as one call, because the CBC
  // chain carries over between calls.
  pieces.EncryptBlocks({reinterpret_cast<uint8_t*>(b.data() + 24), 40});
  EXPECT_EQ(a, b);
  // 12 bytes are not a whole number of 8-byte blocks.
  EXPECT_EQ(error_text([&] { pieces.DecryptBlocks({reinterpret_cast<uint8_t*>(b.data()), 12}); }),
            "Blowfish: Input not valid - not a whole number of blocks");
}

}  // namespace
