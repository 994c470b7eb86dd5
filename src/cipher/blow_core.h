// The Blowfish block cipher: key expansion and the enciphering and deciphering of one 64-bit
// block, exactly as published (16 rounds, standard pi constants, big-endian block halves).
// TBlowfish owns one core and adds modes, pad bytes, strings and streams on top.
//
// Block operations allocate nothing and touch only the core's own arrays. The rounds are
// written out so that the chained modes, which cannot overlap blocks, run at the latency of
// the S-box look-ups alone.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace kestrel {

// An 8-byte block as one 64-bit value, left half in the high word: one load and one byte swap
// instead of eight byte loads.
inline uint64_t load_block(const uint8_t* bytes) noexcept {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

inline void store_block(uint8_t* bytes, uint64_t value) noexcept {
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, sizeof value);
}

class TBlowCore {
 public:
  static constexpr std::size_t kBlockBytes = 8;
  static constexpr std::size_t kMinKeyBytes = 1;
  static constexpr std::size_t kMaxKeyBytes = 56;

  // Starts with a zeroed schedule: usable only after ExpandKey.
  TBlowCore() noexcept;
  ~TBlowCore();
  TBlowCore(const TBlowCore&) = delete;
  TBlowCore& operator=(const TBlowCore&) = delete;

  // Loads the pi constants and mixes in the key bytes, cyclically, first byte most significant
  // (521 encipherments). TBlowfish refuses lengths outside 1..56 before calling; an empty key
  // leaves the plain constants.
  void ExpandKey(std::span<const uint8_t> key) noexcept;

  // The two halves of one block, transformed in place.
  void Encipher(uint32_t& left, uint32_t& right) const noexcept;
  void Decipher(uint32_t& left, uint32_t& right) const noexcept;

  // One 8-byte block in place; bytes 0..3 are the left half, bytes 4..7 the right, each
  // big-endian (the byte order of the published test vectors).
  void EncryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept;
  void DecryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept;

  // Zeroes the P-array and the S-boxes.
  void Wipe() noexcept;

 private:
  uint32_t F(uint32_t x) const noexcept {
    return ((S_[x >> 24] + S_[256 + ((x >> 16) & 0xFF)]) ^ S_[512 + ((x >> 8) & 0xFF)]) + S_[768 + (x & 0xFF)];
  }

  uint32_t P_[18];
  uint32_t S_[4 * 256];  // S1, S2, S3, S4 back to back: one base register for all four
};

// Inline so that the mode loops of TBlowfish keep both halves in registers across blocks.
// Each line is one round with the following round's P word folded in; the halves alternate
// roles instead of being exchanged.
inline void TBlowCore::Encipher(uint32_t& left, uint32_t& right) const noexcept {
  uint32_t a = left ^ P_[0];
  uint32_t b = right;
  b ^= F(a) ^ P_[1];
  a ^= F(b) ^ P_[2];
  b ^= F(a) ^ P_[3];
  a ^= F(b) ^ P_[4];
  b ^= F(a) ^ P_[5];
  a ^= F(b) ^ P_[6];
  b ^= F(a) ^ P_[7];
  a ^= F(b) ^ P_[8];
  b ^= F(a) ^ P_[9];
  a ^= F(b) ^ P_[10];
  b ^= F(a) ^ P_[11];
  a ^= F(b) ^ P_[12];
  b ^= F(a) ^ P_[13];
  a ^= F(b) ^ P_[14];
  b ^= F(a) ^ P_[15];
  a ^= F(b) ^ P_[16];
  left = b ^ P_[17];
  right = a;
}

inline void TBlowCore::Decipher(uint32_t& left, uint32_t& right) const noexcept {
  uint32_t a = left ^ P_[17];
  uint32_t b = right;
  b ^= F(a) ^ P_[16];
  a ^= F(b) ^ P_[15];
  b ^= F(a) ^ P_[14];
  a ^= F(b) ^ P_[13];
  b ^= F(a) ^ P_[12];
  a ^= F(b) ^ P_[11];
  b ^= F(a) ^ P_[10];
  a ^= F(b) ^ P_[9];
  b ^= F(a) ^ P_[8];
  a ^= F(b) ^ P_[7];
  b ^= F(a) ^ P_[6];
  a ^= F(b) ^ P_[5];
  b ^= F(a) ^ P_[4];
  a ^= F(b) ^ P_[3];
  b ^= F(a) ^ P_[2];
  a ^= F(b) ^ P_[1];
  left = b ^ P_[0];
  right = a;
}

}  // namespace kestrel
