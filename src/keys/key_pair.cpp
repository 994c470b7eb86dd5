#include "keys/key_pair.h"

#include "ec/elliptic_curve.h"
#include "platform/secure_memory.h"

namespace kestrel {

void derive_key_pair(TEllipticCurve& ec, std::string_view owner, std::string_view passphrase) {
  secure_wipe(ec.PassPhrase);
  // Joined in place, in one buffer reserved up front: a temporary, or a buffer that grows,
  // would leave copies of the passphrase in freed memory.
  ec.PassPhrase.reserve(owner.size() + passphrase.size());
  ec.PassPhrase.append(owner).append(passphrase);
  ec.MakeKeys();
  secure_wipe(ec.PassPhrase);
}

}  // namespace kestrel
