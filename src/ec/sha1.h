// TECH: SHA-1 (FIPS 180-1), the engine's hash, fed byte by byte; the hash behind the
// private-key derivation. The state holds the hashed bytes (passphrases), so it is wiped on
// destruction.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrel {

class TECH {
 public:
  static constexpr std::size_t kDigestSize = 20;

  TECH() { Init(); }
  TECH(const TECH&) = delete;
  TECH& operator=(const TECH&) = delete;
  ~TECH();

  void Init();
  void UpdateByte(uint8_t byte);
  void UpdateText(std::string_view text);
  // Pads, finishes and copies the digest (H0..H4, most significant byte first) to out.
  void Final(std::span<uint8_t, kDigestSize> out);
  // words[start + i] := digest bytes 4i..4i+3 read big-endian, for i = 0..4.
  void DigestWords(std::span<uint32_t> words, std::size_t start) const;

  const std::array<uint8_t, kDigestSize>& digest() const { return digest_; }
  bool done() const { return done_; }

 private:
  void compress();

  std::array<uint8_t, kDigestSize> digest_{};
  bool done_ = false;
  std::array<uint32_t, 5> state_{};
  // Bytes hashed so far. Kept 64 bits wide, so that the length field is right for any input;
  // for the inputs the engine hashes (far below 2^32 bits) it equals a 32-bit count.
  uint64_t byte_count_ = 0;
  std::array<uint8_t, 64> block_{};
  std::size_t index_ = 0;
};

}  // namespace kestrel
