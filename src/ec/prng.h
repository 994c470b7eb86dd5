// TPRNG: the counter-mode generator over SHA-1 that derives a private scalar from a pass
// phrase text (owner name followed by passphrase). The same text always gives the same key,
// which is why the private key is never stored. Use: construct, SetSecret once, PrivateKey once.
#pragma once
#include "ec/ec_crypt.h"
#include "ec/sha1.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kestrel {

class TPRNG {
 public:
  TPRNG() = default;
  TPRNG(const TPRNG&) = delete;
  TPRNG& operator=(const TPRNG&) = delete;
  ~TPRNG();

  // Seed words 1..5 := the big-endian words of SHA-1(text); any text, the empty one included.
  void SetSecret(std::string_view text);
  // Counter n := n + 1; the first word of SHA-1 over the first `count` seed words, each as
  // four little-endian bytes.
  uint32_t NextWord();
  // The private scalar: digit i+1 is the low 16 bits of the (i+1)-th NextWord, i = 0..14.
  // At most 15 digits; never reduced.
  TECCrypt PrivateKey();

 private:
  int32_t count_ = 0;
  std::array<uint32_t, 18> seed_{};
  std::unique_ptr<TECH> hash_;
};

}  // namespace kestrel
