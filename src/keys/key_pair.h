// Deriving the user's own key pair. The private key is never stored: every flow that needs it
// (key creation, the passphrase check of decryption, the command line's pubkey) derives it
// again here from the owner name joined with the passphrase, with nothing between them.
#pragma once
#include <string_view>

namespace kestrel {

class TEllipticCurve;

// Joins owner + passphrase into ec.PassPhrase, runs MakeKeys and wipes the joined text again,
// so no copy of it outlives the call (the earlier PassPhrase is wiped too). The pair is left in
// ec.KeyPublic and ec.KeySecret; the caller wipes KeySecret when done with it.
void derive_key_pair(TEllipticCurve& ec, std::string_view owner, std::string_view passphrase);

}  // namespace kestrel
