#include "message/message_flow.h"

#include "cipher/blowfish.h"
#include "codec/armour.h"
#include "ec/elliptic_curve.h"
#include "keys/key_db.h"
#include "keys/key_pair.h"
#include "message/message_block.h"
#include "platform/secure_memory.h"

namespace kestrel {
namespace {

// A usable recipient key is exactly this long; shorter ones (about one key in 65536) are refused.
constexpr std::size_t kPublicKeyLength = 44;
constexpr std::string_view kIVSuffix = "Marble";

MessageOutcome refusal(const char* text, MessageOutcome outcome = {}) {
  outcome.refusal = text;
  return outcome;
}

// The cipher holds a key schedule from SetKey until Wipe; every exit wipes it.
class WipedAfterUse {
 public:
  explicit WipedAfterUse(TBlowfish& bf) : bf_(bf) {}
  ~WipedAfterUse() { bf_.Wipe(); }
  WipedAfterUse(const WipedAfterUse&) = delete;
  WipedAfterUse& operator=(const WipedAfterUse&) = delete;

 private:
  TBlowfish& bf_;
};

// The curve component keeps the last joined passphrase, private key and session key in its
// fields; they are wiped as soon as the flow has what it needs, and on every exit.
class CurveSecretsWiped {
 public:
  explicit CurveSecretsWiped(TEllipticCurve& ec) : ec_(ec) {}
  ~CurveSecretsWiped() { wipe(); }
  CurveSecretsWiped(const CurveSecretsWiped&) = delete;
  CurveSecretsWiped& operator=(const CurveSecretsWiped&) = delete;

  void wipe() noexcept {
    secure_wipe(ec_.PassPhrase);
    secure_wipe(ec_.KeySecret);
    secure_wipe(ec_.KeySession);
  }

 private:
  TEllipticCurve& ec_;
};

// Messages are Blowfish in output-feedback mode with raw bytes, keyed with the session key
// text and the vector folded from it + "Marble".
void key_cipher(TBlowfish& bf, const std::string& session_key) {
  bf.CipherMode = TCipherMode::OFB;
  bf.StringMode = TStringMode::smNormal;
  bf.SetKey(session_key);
  SecretString iv(session_key + std::string(kIVSuffix));
  bf.SetIV(iv.get());
}

}  // namespace

MessageOutcome encrypt_message(const std::vector<std::string>& lines, std::string_view recipient, TKeyDB& database,
                               TEllipticCurve& ec, TBlowfish& bf) {
  if (recipient.empty()) return refusal(kNoRecipient);
  if (lines.empty()) return refusal(kMessageMissing);

  MessageOutcome outcome;
  TKeyRecord record;
  if (database.FindKey(recipient, record)) {
    outcome.owner_name = record.Owner;
    outcome.public_key_text = record.PublicKey;
  }
  if (outcome.public_key_text.size() != kPublicKeyLength) return refusal(kInvalidPublicKey, std::move(outcome));

  CurveSecretsWiped curve_secrets(ec);
  ec.KeyPublic = outcome.public_key_text;
  ec.MakeSession();
  // The component empties its keys when the recipient's key is not a point of order n.
  SecretString session_key(ec.KeySession);
  const std::string exchanged_value = ec.ExchangedValue;
  curve_secrets.wipe();
  if (session_key.get().empty() || exchanged_value.empty()) return refusal(kInvalidPublicKey, std::move(outcome));

  std::string cipher_text;
  {
    WipedAfterUse cipher(bf);
    key_cipher(bf, session_key.get());
    SecretString plain_text(join_message_lines(lines));
    cipher_text = bf.EncryptString(plain_text.get());
  }
  const std::string armoured = Armour::TBase64().EncodeString(cipher_text);

  outcome.lines = make_message_block(outcome.owner_name, outcome.public_key_text, exchanged_value, armoured);
  outcome.status = kEncryptedStatus;
  return outcome;
}

MessageOutcome decrypt_message(const std::vector<std::string>& lines, const PassphraseProvider& passphrase,
                               TEllipticCurve& ec, TBlowfish& bf) {
  const std::optional<MessageBlock> block = read_message_block(lines);
  if (!block) return refusal(kNotAMessageBlock);

  MessageOutcome outcome;
  outcome.owner_name = block->owner_name;
  outcome.public_key_text = block->public_key;

  // A wrong passphrase, or a changed line 2 or 3, derives another public key.
  CurveSecretsWiped curve_secrets(ec);
  {
    SecretString typed(passphrase(block->owner_name));
    derive_key_pair(ec, block->owner_name, typed.get());
  }
  if (ec.KeyPublic != block->public_key) return refusal(kWrongPassphrase, std::move(outcome));

  ec.ExchangedValue = block->exchanged_value;
  ec.RecoverSession();
  SecretString session_key(ec.KeySession);
  curve_secrets.wipe();
  // The component empties its keys when the exchanged value is not a point of order n.
  if (session_key.get().empty()) return refusal(kBadExchangedValue, std::move(outcome));

  std::string cipher_text = Armour::TBase64().DecodeString(block->armoured_body);
  // The armour brings back a cipher text of 3n + 2 bytes with one byte 0 added; cipher texts
  // are whole 8-byte blocks, so whatever follows the last whole block goes. 1 to 7 bytes are
  // left for the cipher to refuse as too short.
  if (cipher_text.size() >= 8) cipher_text.resize(cipher_text.size() - cipher_text.size() % 8);

  // Well formed: valid pad bytes, and the text ends like joined lines.
  SecretString plain_text;
  bool well_formed = false;
  {
    WipedAfterUse cipher(bf);
    key_cipher(bf, session_key.get());
    well_formed = bf.DecryptStringCheckingPad(cipher_text, plain_text.get()) && ends_like_joined_lines(plain_text.get());
  }
  if (!well_formed) return refusal(kDamagedMessage, std::move(outcome));

  outcome.lines = split_message_text(plain_text.get());
  outcome.status = kDecryptedStatus;
  return outcome;
}

}  // namespace kestrel
