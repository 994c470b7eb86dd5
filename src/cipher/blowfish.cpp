/*
 * Drives the block core through the four chaining modes, the pad rule and the component's base-64.
 * Each public operation first runs CheckReady, then works on its own copy or in place on caller
 * memory. The chaining value enters each block loop from feedback_ and is written back at its end,
 * which is what carries it from one call to the next. The stream paths rewind both streams and
 * pass the data through chunk_, which WipeOnExit clears on every exit, exceptions included.
 */
#include "cipher/blowfish.h"

#include "cipher/block_pad.h"
#include "codec/alphabet.h"
#include "platform/secure_memory.h"

#include <algorithm>

namespace kestrel {
namespace {

// The block size is fixed at 8 bytes by the core.
constexpr std::size_t kBlock = TBlowCore::kBlockBytes;

uint32_t high(uint64_t x) { return static_cast<uint32_t>(x >> 32); }
uint32_t low(uint64_t x) { return static_cast<uint32_t>(x); }
// The inverse of high and low: the left half goes back into the high word.
uint64_t join(uint32_t left, uint32_t right) { return (uint64_t{left} << 32) | right; }

// Gives byte access to a string's buffer so the block loops can work on it in place.
uint8_t* bytes_of(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

[[noreturn]] void refuse_partial_block() {
  throw EInputError("Blowfish: Input not valid - not a whole number of blocks");
}

// Reads exactly count bytes or raises: a short read means the stream failed or changed size.
void read_exact(Stream& source, uint8_t* buffer, std::size_t count) {
  // The count is compared as a signed value, so an error result of -1 also counts as a short read.
  if (source.read(buffer, static_cast<int64_t>(count)) != static_cast<int64_t>(count))
    throw EInOutError("Blowfish: Error reading from input stream");
}

void write_exact(Stream& destination, const uint8_t* buffer, std::size_t count) {
  if (destination.write(buffer, static_cast<int64_t>(count)) != static_cast<int64_t>(count))
    throw EInOutError("Blowfish: Error writing to output stream");
}

// Size of the source, both streams at their starts.
std::size_t rewind_both(Stream& source, Stream& destination) {
  const int64_t size = source.size();
  // Seek must report position 0; a negative size is also taken as a read failure.
  if (size < 0 || source.seek(0, SeekOrigin::Begin) != 0) throw EInOutError("Blowfish: Error reading from input stream");
  if (destination.seek(0, SeekOrigin::Begin) != 0) throw EInOutError("Blowfish: Error writing to output stream");
  return static_cast<std::size_t>(size);
}

// Wipes a buffer when the operation ends, however it ends.
template <std::size_t N>
class WipeOnExit {
 public:
  // Holds a reference only, so the guarded buffer must outlive the guard; here it is the member
  // chunk_.
  explicit WipeOnExit(std::array<uint8_t, N>& buffer) noexcept : buffer_(buffer) {}
  ~WipeOnExit() { secure_wipe(buffer_.data(), buffer_.size()); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::array<uint8_t, N>& buffer_;
};

}  // namespace

TBlowfish::TBlowfish() noexcept = default;

TBlowfish::~TBlowfish() { Wipe(); }

void TBlowfish::SetKey(std::string_view key) {
  // The length is checked before ExpandKey, so a refused key leaves the old schedule and
  // key_ready_ as they were.
  if (key.size() < TBlowCore::kMinKeyBytes || key.size() > TBlowCore::kMaxKeyBytes)
    throw EKeyError("Blowfish: Key must be between 1 and 56 bytes");
  core_.ExpandKey({reinterpret_cast<const uint8_t*>(key.data()), key.size()});
  key_ready_ = true;
}

void TBlowfish::SetIV(std::string_view iv) noexcept {
  feedback_.fill(0);
  // Example: a 10-byte vector puts bytes 0..7 in columns 0..7, then XORs bytes 8 and 9 into
  // columns 0 and 1.
  for (std::size_t i = 0; i < iv.size(); ++i) feedback_[i % kBlock] ^= static_cast<uint8_t>(iv[i]);
  iv_ready_ = true;
}

void TBlowfish::CheckReady() const {
  if (!key_ready_) throw EKeyError("Blowfish: Key not set");
  // ECB never reads feedback_, so it needs only the key.
  if (CipherMode != TCipherMode::ECB && !iv_ready_) throw EKeyError("Blowfish: IV not set");
}

void TBlowfish::Wipe() noexcept {
  core_.Wipe();
  // The core and both buffers are wiped and the two flags cleared, so every operation raises
  // EKeyError until SetKey and SetIV run again.
  secure_wipe(feedback_.data(), feedback_.size());
  secure_wipe(chunk_.data(), chunk_.size());
  key_ready_ = false;
  iv_ready_ = false;
}

// The mode loops keep the chaining value in two registers and touch each block with one load
// and one store; only the start and the end go through feedback_.
void TBlowfish::encrypt_blocks(uint8_t* data, std::size_t blocks) noexcept {
  const uint64_t v = load_block(feedback_.data());
  uint32_t vl = high(v), vr = low(v);
  // blocks counts 8-byte units; callers have already checked that the data is a whole number of
  // blocks.
  uint8_t* const end = data + blocks * kBlock;
  switch (CipherMode) {
    case TCipherMode::ECB:
      // ECB leaves vl and vr untouched, so feedback_ is stored back unchanged.
      for (uint8_t* p = data; p != end; p += kBlock) {
        const uint64_t x = load_block(p);
        uint32_t l = high(x), r = low(x);
        core_.Encipher(l, r);
        store_block(p, join(l, r));
      }
      break;
    case TCipherMode::CBC:
      for (uint8_t* p = data; p != end; p += kBlock) {
        const uint64_t x = load_block(p);
        // CBC XORs the plain block into the previous cipher block; the result, once enciphered,
        // becomes the next chaining value.
        vl ^= high(x);
        vr ^= low(x);
        core_.Encipher(vl, vr);
        store_block(p, join(vl, vr));
      }
      break;
    case TCipherMode::CFB:
      for (uint8_t* p = data; p != end; p += kBlock) {
        // CFB enciphers the previous cipher block and XORs it onto the data, and that cipher block
        // feeds the next step.
        core_.Encipher(vl, vr);
        const uint64_t x = load_block(p) ^ join(vl, vr);
        vl = high(x);
        vr = low(x);
        store_block(p, x);
      }
      break;
    case TCipherMode::OFB:
      for (uint8_t* p = data; p != end; p += kBlock) {
        // OFB's key stream depends only on the vector and key, never on the data, so encryption
        // and decryption share this loop.
        core_.Encipher(vl, vr);
        store_block(p, load_block(p) ^ join(vl, vr));
      }
      break;
  }
  store_block(feedback_.data(), join(vl, vr));
}

void TBlowfish::decrypt_blocks(uint8_t* data, std::size_t blocks) noexcept {
  const uint64_t v = load_block(feedback_.data());
  uint32_t vl = high(v), vr = low(v);
  uint8_t* const end = data + blocks * kBlock;
  switch (CipherMode) {
    case TCipherMode::ECB:
      for (uint8_t* p = data; p != end; p += kBlock) {
        const uint64_t x = load_block(p);
        uint32_t l = high(x), r = low(x);
        core_.Decipher(l, r);
        store_block(p, join(l, r));
      }
      break;
    case TCipherMode::CBC:
      for (uint8_t* p = data; p != end; p += kBlock) {
        // The cipher block is kept in x before the store overwrites it in place, because x is the
        // chaining value for the next block.
        const uint64_t x = load_block(p);
        uint32_t l = high(x), r = low(x);
        core_.Decipher(l, r);
        store_block(p, join(l ^ vl, r ^ vr));
        vl = high(x);
        vr = low(x);
      }
      break;
    case TCipherMode::CFB:
      for (uint8_t* p = data; p != end; p += kBlock) {
        const uint64_t x = load_block(p);
        // CFB decryption uses Encipher too, since it only regenerates the stream that was XORed
        // on.
        core_.Encipher(vl, vr);
        store_block(p, x ^ join(vl, vr));
        vl = high(x);
        vr = low(x);
      }
      break;
    case TCipherMode::OFB:
      for (uint8_t* p = data; p != end; p += kBlock) {
        core_.Encipher(vl, vr);
        store_block(p, load_block(p) ^ join(vl, vr));
      }
      break;
  }
  store_block(feedback_.data(), join(vl, vr));
}

void TBlowfish::EncryptBlocks(std::span<uint8_t> blocks) {
  CheckReady();
  // The size check happens before any block changes, so a refused call leaves the data and the
  // chain untouched.
  if (blocks.size() % kBlock != 0) refuse_partial_block();
  encrypt_blocks(blocks.data(), blocks.size() / kBlock);
}

void TBlowfish::DecryptBlocks(std::span<uint8_t> blocks) {
  CheckReady();
  if (blocks.size() % kBlock != 0) refuse_partial_block();
  decrypt_blocks(blocks.data(), blocks.size() / kBlock);
}

std::string TBlowfish::EncryptString(std::string_view plain) {
  CheckReady();
  if (plain.empty()) return {};
  // Room for the pad: 13 bytes give 16, and 16 bytes give 24 because a full block of eights
  // follows.
  std::string cipher((plain.size() / kBlock + 1) * kBlock, '\0');
  std::copy(plain.begin(), plain.end(), cipher.begin());
  append_pad({bytes_of(cipher), cipher.size()}, plain.size());
  encrypt_blocks(bytes_of(cipher), cipher.size() / kBlock);
  // The pad always makes the cipher bytes a whole number of blocks before they are encoded.
  if (StringMode == TStringMode::smEncode) return EncodeText(cipher);
  return cipher;
}

std::string TBlowfish::DecryptWhole(std::string_view cipher) {
  CheckReady();
  // An empty input returns before decoding, so it never reaches the length errors.
  if (cipher.empty()) return {};
  std::string work = StringMode == TStringMode::smEncode ? DecodeText(cipher) : std::string(cipher);
  // The length test comes first: 5 bytes raise the too-short error rather than the partial-block
  // one.
  if (work.size() < kBlock) throw EInputError("Blowfish: Input not valid - too short");
  if (work.size() % kBlock != 0) refuse_partial_block();
  decrypt_blocks(bytes_of(work), work.size() / kBlock);
  return work;
}

std::string TBlowfish::DecryptString(std::string_view cipher) {
  std::string work = DecryptWhole(cipher);
  if (work.empty()) return work;
  const uint8_t last = static_cast<uint8_t>(work.back());
  // A last byte of 0 or above 8 still drops one byte, so a bad key yields a wrong string rather
  // than an exception.
  const std::size_t drop = last >= 1 && last <= kBlock ? last : 1;
  // The pad bytes are cleared first, because erase would leave them in the string's spare
  // capacity.
  secure_wipe(work.data() + work.size() - drop, drop);
  work.erase(work.size() - drop);
  return work;
}

bool TBlowfish::DecryptStringCheckingPad(std::string_view cipher, std::string& plain) {
  std::string work = DecryptWhole(cipher);
  const std::size_t pad = valid_pad_length({bytes_of(work), work.size()});
  // EncryptString gives the empty string for the empty text, never a lone pad block.
  const bool valid = work.empty() || (pad != 0 && pad < work.size());
  // On the empty text pad is 0, so plain becomes empty.
  if (valid) plain.assign(work, 0, work.size() - pad);
  secure_wipe(work);
  return valid;
}

void TBlowfish::EncryptStream(Stream& source, Stream& destination) {
  CheckReady();
  // The guard is created before the first read, so chunk_ is wiped even when a stream error is
  // thrown partway through.
  const WipeOnExit chunk_guard(chunk_);
  std::size_t remaining = rewind_both(source, destination);
  if (remaining == 0) return;
  // Using >= means a size that is a multiple of 4,096 ends with a zero-byte read, and the pad then
  // fills a block of its own. Example: 4,096 bytes write 4,104, while 5,000 bytes write 4,096 and
  // then 912.
  for (; remaining >= kChunkBytes; remaining -= kChunkBytes) {
    read_exact(source, chunk_.data(), kChunkBytes);
    encrypt_blocks(chunk_.data(), kChunkBytes / kBlock);
    write_exact(destination, chunk_.data(), kChunkBytes);
  }
  read_exact(source, chunk_.data(), remaining);
  // chunk_ holds 8 bytes beyond a full chunk, so a remainder of 0 still has room for the 8-byte
  // pad.
  const std::size_t padded = append_pad(chunk_, remaining);
  encrypt_blocks(chunk_.data(), padded / kBlock);
  write_exact(destination, chunk_.data(), padded);
}

void TBlowfish::DecryptStream(Stream& source, Stream& destination) {
  CheckReady();
  const WipeOnExit chunk_guard(chunk_);
  std::size_t remaining = rewind_both(source, destination);
  // The block check runs before anything is read or written.
  if (remaining % kBlock != 0) refuse_partial_block();
  if (remaining == 0) return;
  // Using > leaves 1..4,096 bytes for the final read, so the pad is always in the last chunk.
  // Example: 4,104 bytes give one full chunk, then 8 bytes.
  for (; remaining > kChunkBytes; remaining -= kChunkBytes) {
    read_exact(source, chunk_.data(), kChunkBytes);
    decrypt_blocks(chunk_.data(), kChunkBytes / kBlock);
    write_exact(destination, chunk_.data(), kChunkBytes);
  }
  read_exact(source, chunk_.data(), remaining);
  decrypt_blocks(chunk_.data(), remaining / kBlock);
  // The last decrypted byte decides the cut. A 0 keeps the whole chunk, and a value above the
  // chunk's length writes nothing from it.
  const std::size_t drop = chunk_[remaining - 1];
  if (drop <= remaining) write_exact(destination, chunk_.data(), remaining - drop);
}

std::string TBlowfish::EncodeText(std::string_view bytes) {
  std::string text;
  // Reserves an upper bound: each started group of 3 bytes needs at most 4 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                           uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 | static_cast<uint8_t>(bytes[i + 2]);
    text += kBase64Alphabet[group >> 18];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += kBase64Alphabet[(group >> 6) & 63];
    text += kBase64Alphabet[group & 63];
  }
  const std::size_t tail = bytes.size() - i;
  if (tail > 0) {
    const uint32_t b0 = static_cast<uint8_t>(bytes[i]);
    const uint32_t b1 = tail == 2 ? static_cast<uint8_t>(bytes[i + 1]) : 0;
    text += kBase64Alphabet[b0 >> 2];
    // One leftover byte gives two characters and two give three; none of the leftover bits are
    // lost.
    text += kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    if (tail == 2) text += kBase64Alphabet[(b1 & 15) << 2];
  }
  return text;
}

std::string TBlowfish::DecodeText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  std::size_t count = 0;
  for (const char c : text) {
    // base64_index returns a negative value for any character outside the alphabet, and the whole
    // decode then fails.
    const int value = base64_index(c);
    if (value < 0) throw EConvertError("Blowfish: Error converting from Base64 - invalid character");
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      // After four characters the group holds 24 bits; the char casts keep the low 8 bits of each
      // shift.
      bytes += static_cast<char>(group >> 16);
      bytes += static_cast<char>(group >> 8);
      bytes += static_cast<char>(group);
      group = 0;
      count = 0;
    }
  }
  // A trailing 2 or 3 characters carry 1 or 2 whole bytes; a single one carries none.
  if (count == 2) bytes += static_cast<char>(group >> 4);
  if (count == 3) {
    // With three characters the group holds 18 bits; shifting by 10 and by 2 gives the two whole
    // bytes.
    bytes += static_cast<char>(group >> 10);
    bytes += static_cast<char>(group >> 2);
  }
  return bytes;
}

}  // namespace kestrel
