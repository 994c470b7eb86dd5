/*
 * Derives the private scalar. SetSecret hashes the text into seed words 1..5, each NextWord raises
 * counter word 0 and hashes words 0..5, and PrivateKey packs fifteen of those words.
 */
#include "ec/prng.h"

#include "platform/secure_memory.h"

namespace kestrel {

TPRNG::~TPRNG() {
  secure_wipe(seed_.data(), sizeof seed_);
}

void TPRNG::SetSecret(std::string_view text) {
  hash_ = std::make_unique<TECH>();
  hash_->UpdateText(text);
  std::array<uint8_t, TECH::kDigestSize> digest{};
  hash_->Final(digest);
  hash_->DigestWords(seed_, 1);
  // A count of 6 covers counter word 0 plus the five digest words, so each NextWord hashes 24
  // bytes.
  count_ = 6;
  secure_wipe(digest.data(), digest.size());
}

uint32_t TPRNG::NextWord() {
  ++seed_[0];
  TECH hash;
  for (int32_t i = 0; i < count_; ++i)
    for (int shift = 0; shift < 32; shift += 8) hash.UpdateByte(static_cast<uint8_t>(seed_[i] >> shift));
  std::array<uint8_t, TECH::kDigestSize> digest{};
  hash.Final(digest);
  const uint32_t word = static_cast<uint32_t>(digest[0]) << 24 | static_cast<uint32_t>(digest[1]) << 16 |
                        static_cast<uint32_t>(digest[2]) << 8 | digest[3];
  secure_wipe(digest.data(), digest.size());
  return word;
}

TECCrypt TPRNG::PrivateKey() {
  std::array<uint32_t, 15> words{};
  for (auto& w : words) w = NextWord() & 0xFFFF;
  TECCrypt k;
  TvlPoint digit;
  // Works from the most significant word down: each step shifts one digit left and adds the next
  // word, so the first NextWord ends up as the lowest digit.
  for (int n = 14; n >= 0; --n) {
    if (n < 14) k.ShiftLeft(16);
    digit.SetSmall(words[n]);
    k.Add(digit);
  }
  secure_wipe(words.data(), sizeof words);
  return k;
}

}  // namespace kestrel
