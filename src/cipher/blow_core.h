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

  // The two halves of one block, transformed in place. Always inlined: the mode loops then keep
  // both halves in registers from block to block instead of passing them through memory.
  [[gnu::always_inline]] void Encipher(uint32_t& left, uint32_t& right) const noexcept;
  [[gnu::always_inline]] void Decipher(uint32_t& left, uint32_t& right) const noexcept;

  // One 8-byte block in place; bytes 0..3 are the left half, bytes 4..7 the right, each
  // big-endian (the byte order of the published test vectors).
  void EncryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept;
  void DecryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept;

  // Zeroes the P-array and the S-boxes.
  void Wipe() noexcept;

 private:
  // Indexing with a 64-bit value lets each box's offset fold into the load's displacement.
  [[gnu::always_inline]] uint32_t F(uint32_t x) const noexcept {
    const uint64_t y = x;
    const uint32_t* s = S_;
    return ((s[y >> 24] + s[256 + ((y >> 16) & 0xFF)]) ^ s[512 + ((y >> 8) & 0xFF)]) + s[768 + (y & 0xFF)];
  }

  uint32_t P_[18];
  uint32_t S_[4 * 256];  // S1, S2, S3, S4 back to back: one base register for all four
};

// Each line is one round with the following round's P word folded in; the halves alternate
// roles instead of being exchanged. The P word is applied before F's result so that only one
// exclusive-or follows the S-box look-ups on the chain from one round to the next.
inline void TBlowCore::Encipher(uint32_t& left, uint32_t& right) const noexcept {
  uint32_t a = left ^ P_[0];
  uint32_t b = right;
  b = (b ^ P_[1]) ^ F(a);
  a = (a ^ P_[2]) ^ F(b);
  b = (b ^ P_[3]) ^ F(a);
  a = (a ^ P_[4]) ^ F(b);
  b = (b ^ P_[5]) ^ F(a);
  a = (a ^ P_[6]) ^ F(b);
  b = (b ^ P_[7]) ^ F(a);
  a = (a ^ P_[8]) ^ F(b);
  b = (b ^ P_[9]) ^ F(a);
  a = (a ^ P_[10]) ^ F(b);
  b = (b ^ P_[11]) ^ F(a);
  a = (a ^ P_[12]) ^ F(b);
  b = (b ^ P_[13]) ^ F(a);
  a = (a ^ P_[14]) ^ F(b);
  b = (b ^ P_[15]) ^ F(a);
  a = (a ^ P_[16]) ^ F(b);
  left = b ^ P_[17];
  right = a;
}

inline void TBlowCore::Decipher(uint32_t& left, uint32_t& right) const noexcept {
  uint32_t a = left ^ P_[17];
  uint32_t b = right;
  b = (b ^ P_[16]) ^ F(a);
  a = (a ^ P_[15]) ^ F(b);
  b = (b ^ P_[14]) ^ F(a);
  a = (a ^ P_[13]) ^ F(b);
  b = (b ^ P_[12]) ^ F(a);
  a = (a ^ P_[11]) ^ F(b);
  b = (b ^ P_[10]) ^ F(a);
  a = (a ^ P_[9]) ^ F(b);
  b = (b ^ P_[8]) ^ F(a);
  a = (a ^ P_[7]) ^ F(b);
  b = (b ^ P_[6]) ^ F(a);
  a = (a ^ P_[5]) ^ F(b);
  b = (b ^ P_[4]) ^ F(a);
  a = (a ^ P_[3]) ^ F(b);
  b = (b ^ P_[2]) ^ F(a);
  a = (a ^ P_[1]) ^ F(b);
  left = b ^ P_[0];
  right = a;
}

}  // namespace kestrel
