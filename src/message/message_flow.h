// Encrypting the message field for one recipient, and decrypting a message block back into
// lines. Both front ends call these; they read controls and show the outcome.
//
// A flow either refuses (the outcome carries the exact text and nothing else has changed) or
// succeeds with the new lines of the message field and the status text. Errors of the
// components below (the Blowfish key length, a body of 1 to 7 bytes) propagate as
// kestrel::Exception with their own texts; the caller shows them the same way.
//
// Secrets that pass through a flow (plain text, session key, the joined passphrase, the
// private key text) are wiped before it returns, on every path.
#pragma once
#include "keys/key_db.h"  // kInvalidPublicKey

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class TBlowfish;
class TEllipticCurve;

inline constexpr const char* kNoRecipient = "Encrypting procedure abort. Not select recipient!";
inline constexpr const char* kMessageMissing = "Encrypting procedure abort. Message missing!";
inline constexpr const char* kNotAMessageBlock = "Bad encrypt message or not encrypt message!";
inline constexpr const char* kWrongPassphrase = "You entered not correct password. Message not decrypted!";
inline constexpr const char* kBadExchangedValue =
    "The exchanged value of the message is not a valid key: the message is damaged. Message not decrypted!";
inline constexpr const char* kDamagedMessage =
    "The message is damaged: its decrypted text is not well formed. Message not decrypted!";
inline constexpr const char* kEncryptedStatus = "Message successfully encrypt.";
inline constexpr const char* kDecryptedStatus = "Message successfully decrypt.";

struct MessageOutcome {
  std::string refusal;             // exact text of a refusal; empty on success
  std::vector<std::string> lines;  // the whole new message field, on success
  std::string status;              // the status line text, on success
  // The recipient as the flow last saw it (the main window keeps these): from the key
  // database when encrypting, from lines 2 and 3 of the block when decrypting.
  std::string owner_name;
  std::string public_key_text;

  bool ok() const noexcept { return refusal.empty(); }
};

// Returns the passphrase to try for the key of owner_name. Whether it asks, or hands back a
// passphrase remembered from an earlier decryption, is the caller's business.
using PassphraseProvider = std::function<std::string(const std::string& owner_name)>;

// Encrypts lines for the recipient named in the database (looked up trimmed, exact case).
// The recipient's key must be 44 characters and a point of the curve's prime-order group.
MessageOutcome encrypt_message(const std::vector<std::string>& lines, std::string_view recipient, TKeyDB& database,
                               TEllipticCurve& ec, TBlowfish& bf);

// Decrypts the block in lines. The passphrase is checked by deriving the public key from
// line 2 + passphrase and comparing it with line 3; the decrypted text must be well formed
// (valid pad bytes, ending in LF CR) or the flow refuses with kDamagedMessage.
MessageOutcome decrypt_message(const std::vector<std::string>& lines, const PassphraseProvider& passphrase,
                               TEllipticCurve& ec, TBlowfish& bf);

}  // namespace kestrel
