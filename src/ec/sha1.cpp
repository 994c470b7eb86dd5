/*
 * Computes SHA-1 over bytes fed one at a time. UpdateByte fills a 64-byte block and compresses it
 * into the five state words when the block is full. Final pads the input and writes the big-endian
 * digest. DigestWords reads that digest back as words, so it must come after Final.
 */
#include "ec/sha1.h"

#include "platform/secure_memory.h"

namespace kestrel {
namespace {

// Called only with n of 1, 5 and 30.
constexpr uint32_t rotl(uint32_t v, int n) {
  return (v << n) | (v >> (32 - n));
}

}  // namespace

TECH::~TECH() {
  secure_wipe(state_.data(), sizeof state_);
  secure_wipe(block_.data(), sizeof block_);
  secure_wipe(digest_.data(), sizeof digest_);
}

void TECH::Init() {
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  byte_count_ = 0;
  index_ = 0;
  done_ = false;
}

void TECH::UpdateByte(uint8_t byte) {
  ++byte_count_;
  block_[index_++] = byte;
  if (index_ == block_.size()) {
    compress();
    index_ = 0;
  }
}

void TECH::UpdateText(std::string_view text) {
  for (const char c : text) UpdateByte(static_cast<uint8_t>(c));
}

void TECH::Final(std::span<uint8_t, kDigestSize> out) {
  // Taken before padding, because the pad bytes also go through UpdateByte and raise the count.
  const uint64_t bit_count = byte_count_ * 8;
  // Example: after 3 bytes, 0x80 lands at index 3 and zeros run to index 55. After 60 bytes, the
  // zeros reach 64, a block is compressed, and they go on to index 55 of a new block.
  UpdateByte(0x80);
  while (index_ != 56) UpdateByte(0);
  // The 8 length bytes fill indices 56..63, so the last UpdateByte compresses the final block.
  for (int shift = 56; shift >= 0; shift -= 8) UpdateByte(static_cast<uint8_t>(bit_count >> shift));
  for (std::size_t i = 0; i < 5; ++i)
    for (std::size_t b = 0; b < 4; ++b) digest_[4 * i + b] = static_cast<uint8_t>(state_[i] >> (24 - 8 * b));
  done_ = true;
  for (std::size_t i = 0; i < kDigestSize; ++i) out[i] = digest_[i];
}

void TECH::DigestWords(std::span<uint32_t> words, std::size_t start) const {
  for (std::size_t i = 0; i < 5 && start + i < words.size(); ++i)
    words[start + i] = static_cast<uint32_t>(digest_[4 * i]) << 24 | static_cast<uint32_t>(digest_[4 * i + 1]) << 16 |
                       static_cast<uint32_t>(digest_[4 * i + 2]) << 8 | digest_[4 * i + 3];
}

void TECH::compress() {
  std::array<uint32_t, 16> w{};
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = static_cast<uint32_t>(block_[4 * i]) << 24 | static_cast<uint32_t>(block_[4 * i + 1]) << 16 |
           static_cast<uint32_t>(block_[4 * i + 2]) << 8 | block_[4 * i + 3];
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  // From t = 16 on, w[t % 16] holds w[t-16], and indices (t+13), (t+8) and (t+2) mod 16 hold
  // w[t-3], w[t-8] and w[t-14].
  for (std::size_t t = 0; t < 80; ++t) {
    // The message schedule lives in the 16 words themselves, overwritten in a ring.
    if (t >= 16) w[t % 16] = rotl(w[(t + 13) % 16] ^ w[(t + 8) % 16] ^ w[(t + 2) % 16] ^ w[t % 16], 1);
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const uint32_t temp = rotl(a, 5) + f + e + k + w[t % 16];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = temp;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  secure_wipe(w.data(), sizeof w);
}

}  // namespace kestrel
