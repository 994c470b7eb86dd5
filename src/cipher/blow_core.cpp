/*
 * Builds the key schedule from the pi table and runs single blocks through the inlined rounds from
 * the header. ExpandKey must come before any block call, and Wipe, also run by the destructor,
 * leaves the core in its zeroed, unusable starting state.
 */
#include "cipher/blow_core.h"

#include "cipher/blow_constants.h"
#include "platform/secure_memory.h"

#include <algorithm>

namespace kestrel {

TBlowCore::TBlowCore() noexcept : P_{}, S_{} {}

TBlowCore::~TBlowCore() { Wipe(); }

void TBlowCore::ExpandKey(std::span<const uint8_t> key) noexcept {
  // Every expansion restarts from the constants, so a second key replaces the first rather than
  // mixing into it.
  std::copy_n(kBlowPiTable.begin(), kBlowPWords, P_);
  std::copy_n(kBlowPiTable.begin() + kBlowPWords, kBlowSWords, S_);

  const std::size_t n = key.size();
  if (n > 0) {
    std::size_t j = 0;
    for (uint32_t& p : P_) {
      uint32_t word = 0;
      for (int k = 0; k < 4; ++k) {
        // The index wraps at the key length: a 3-byte key abc gives the words abca, bcab, cabc,
        // abca, and so on.
        word = (word << 8) | key[j];
        j = j + 1 == n ? 0 : j + 1;
      }
      p ^= word;
    }
  }

  // The running halves carry on from the P-array into the S-boxes.
  uint32_t left = 0, right = 0;
  // Nine encipherments fill P and 512 fill the S-boxes, the 521 that the header counts.
  for (std::size_t i = 0; i < kBlowPWords; i += 2) {
    Encipher(left, right);
    P_[i] = left;
    P_[i + 1] = right;
  }
  for (std::size_t i = 0; i < kBlowSWords; i += 2) {
    Encipher(left, right);
    S_[i] = left;
    S_[i + 1] = right;
  }
}

void TBlowCore::EncryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept {
  // Block bytes are read as big-endian halves whatever the host's byte order.
  const uint64_t x = load_block(block.data());
  uint32_t left = static_cast<uint32_t>(x >> 32), right = static_cast<uint32_t>(x);
  Encipher(left, right);
  store_block(block.data(), (uint64_t{left} << 32) | right);
}

void TBlowCore::DecryptBlock(std::span<uint8_t, kBlockBytes> block) const noexcept {
  const uint64_t x = load_block(block.data());
  uint32_t left = static_cast<uint32_t>(x >> 32), right = static_cast<uint32_t>(x);
  Decipher(left, right);
  store_block(block.data(), (uint64_t{left} << 32) | right);
}

void TBlowCore::Wipe() noexcept {
  // Clears the schedule through secure_wipe.
  secure_wipe(P_, sizeof P_);
  secure_wipe(S_, sizeof S_);
}

}  // namespace kestrel
