// The pad rule: one check, and the same verdict wherever a pad is checked: by the check
// itself, by the message decrypt flow and by the .ekc decrypt flow, on one table of pads.
#include "cipher/block_pad.h"
#include "cipher/blowfish.h"
#include "compress/compressed_stream.h"
#include "compress/lzh.h"
#include "ec/elliptic_curve.h"
#include "files/ekc_file.h"
#include "files/ekc_texts.h"
#include "codec/armour.h"
#include "message/message_block.h"
#include "message/message_flow.h"
#include "support/fake_file_system.h"
#include "support/memory_byte_stream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using namespace std::string_literals;

struct PadCase {
  const char* what;
  std::string pad;     // the last bytes of the padded text
  std::size_t length;  // what the check finds: the pad's length, 0 for none
};

const std::vector<PadCase>& pad_cases() {
  static const std::vector<PadCase> cases = {
      {"1", "\x01", 1},
      {"2", "\x02\x02", 2},
      {"3", "\x03\x03\x03", 3},
      {"4", "\x04\x04\x04\x04", 4},
      {"5", "\x05\x05\x05\x05\x05", 5},
      {"6", "\x06\x06\x06\x06\x06\x06", 6},
      {"7", "\x07\x07\x07\x07\x07\x07\x07", 7},
      {"8: a whole block", std::string(8, '\x08'), 8},
      {"value 0", "\0\0\0"s, 0},
      {"value 9", std::string(9, '\x09'), 0},
      {"value 9 in a block", std::string(8, '\x09'), 0},
      {"unequal bytes", "\x02\x03\x03", 0},
      {"unequal bytes in a whole block", "\x08\x08\x08\x07\x08\x08\x08\x08", 0},
      {"value 255", std::string(8, '\xFF'), 0},
  };
  return cases;
}

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// How many bytes (1 to 8) complete `used` bytes to a whole number of blocks.
std::size_t to_whole_blocks(std::size_t used) {
  const std::size_t missing = (8 - used % 8) % 8;
  return missing == 0 ? 8 : missing;
}

TEST(PadCheck, TheRule) {
  for (const PadCase& c : pad_cases()) {
    const std::string padded = "some text" + c.pad;
    EXPECT_EQ(valid_pad_length({bytes_of(padded), padded.size()}), c.length) << c.what;
  }
  // Fewer bytes than the pad claims, and nothing at all.
  EXPECT_EQ(valid_pad_length({bytes_of("\x03\x03"s), 2}), 0u);
  EXPECT_EQ(valid_pad_length({}), 0u);

  for (std::size_t length = 0; length <= 16; ++length) {
    std::vector<uint8_t> buffer(length + 8, 0xAA);
    const std::size_t padded = append_pad(buffer, length);
    EXPECT_EQ(padded % 8, 0u);
    EXPECT_EQ(valid_pad_length({buffer.data(), padded}), padded - length) << length;
  }
}

// The message text "x...x" LF CR, the pad, encrypted as a message block for Alice.
class MessageWithPad {
 public:
  static constexpr const char* kPassphrase = "correct horse";  // gives a full 44-character key

  MessageWithPad() {
    TEllipticCurve ec;
    ec.PassPhrase = std::string("Alice") + kPassphrase;
    ec.MakeKeys();
    public_key_ = ec.KeyPublic;
  }

  std::vector<std::string> block(const std::string& line, const std::string& pad) const {
    TEllipticCurve sender;
    sender.KeyPublic = public_key_;
    sender.MakeSession();
    TBlowfish cipher;
    cipher.CipherMode = TCipherMode::OFB;
    cipher.SetKey(sender.KeySession);
    cipher.SetIV(sender.KeySession + "Marble");
    std::string bytes = line + "\n\r" + pad;
    cipher.EncryptBlocks({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
    return make_message_block("Alice", public_key_, sender.ExchangedValue, Armour::TBase64().EncodeString(bytes));
  }

 private:
  std::string public_key_;
};

// A "!HZL" payload of `length` bytes modulo 8, and the content it holds.
struct Payload {
  std::string content;
  std::string bytes;
};

Payload payload_of_length_mod8(std::size_t residue) {
  static std::map<std::size_t, Payload> made;
  if (const auto found = made.find(residue); found != made.end()) return found->second;
  for (std::size_t size = 1;; ++size) {
    Payload p;
    for (std::size_t i = 0; i < size; ++i) p.content += static_cast<char>('a' + i * 7 % 26);
    test::MemoryByteSource source({bytes_of(p.content), p.content.size()});
    test::MemoryByteSink body;
    TLZH().Encode(source, body);
    const auto size_bytes = size_field(static_cast<uint32_t>(size));
    p.bytes.assign(kLzhSignature.begin(), kLzhSignature.end());
    p.bytes.append(size_bytes.begin(), size_bytes.end());
    p.bytes.append(body.all().begin(), body.all().end());
    if (p.bytes.size() % 8 == residue) return made[residue] = p;
  }
}

TEST(PadCheck, OneVerdictForMessagesAndFiles) {
  const MessageWithPad messages;
  TEllipticCurve ec;
  TBlowfish bf;
  const std::string key = "pad check key";
  for (const PadCase& c : pad_cases()) {
    SCOPED_TRACE(c.what);
    const bool valid = c.length != 0;

    const std::string line(to_whole_blocks(c.pad.size() + 2), 'x');
    const MessageOutcome message = decrypt_message(
        messages.block(line, c.pad), [](const std::string&) { return std::string(MessageWithPad::kPassphrase); }, ec, bf);
    if (valid)
      EXPECT_EQ(message.lines, std::vector<std::string>{line}) << message.refusal;
    else
      EXPECT_EQ(message.refusal, kDamagedMessage);

    const Payload payload = payload_of_length_mod8(to_whole_blocks(c.pad.size()) % 8);
    std::string ekc = payload.bytes + c.pad;
    TBlowfish cipher;
    cipher.CipherMode = TCipherMode::OFB;
    cipher.SetKey(key);
    cipher.SetIV(key);
    cipher.EncryptBlocks({reinterpret_cast<uint8_t*>(ekc.data()), ekc.size()});
    test::MemoryFileSystem files;
    files.files["x.ekc"] = ekc;
    try {
      decrypt_file(files, "x.ekc", key, false).commit();
      EXPECT_TRUE(valid);
      EXPECT_EQ(files.files["x"], payload.content);
    } catch (const Exception& e) {
      EXPECT_FALSE(valid);
      EXPECT_EQ(std::string(e.what()), "x.ekc : "s + ekc_reason::kBadPad);
    }
  }
}

}  // namespace
}  // namespace kestrel
