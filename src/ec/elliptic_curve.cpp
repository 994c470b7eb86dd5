/*
 * Implements the engine's key operations. Each makes sure the field tables exist, reads its input
 * texts as values in IOMode's form, calls the key-exchange routines and writes the results back as
 * texts. Every path that returns false or throws ends in ClearKeys, so a failed call leaves all
 * key texts empty and Valid false. Each result field is written through replace, which wipes the
 * old contents first.
 */
#include "ec/elliptic_curve.h"

#include "ec/ec_crypt.h"
#include "ec/key_exchange.h"
#include "ec/key_text.h"
#include "ec/prng.h"
#include "platform/secure_memory.h"

namespace kestrel {

TEllipticCurve::~TEllipticCurve() {
  // PassPhrase is wiped here because ClearKeys leaves it untouched.
  secure_wipe(PassPhrase);
  ClearKeys();
}

std::string TEllipticCurve::ValueToText(const TvlPoint& v) const {
  std::string hex = ECCrypt::VlToHex(v);
  if (IOMode == TMode::Hex) return hex;
  std::string text = ECCrypt::HexToKeyText(hex);
  secure_wipe(hex);
  return text;
}

bool TEllipticCurve::TextToValue(const std::string& text, TvlPoint& v) const {
  if (IOMode == TMode::Hex) return ECCrypt::HexToVl(text, v);
  SecretString hex(ECCrypt::KeyTextToHex(text));
  return ECCrypt::HexToVl(hex.get(), v);
}

bool TEllipticCurve::IsValidPublicKey(const std::string& text) const {
  try {
    TECCrypt::InitTables();
    TvlPoint packed;
    TecPoint point;
    // Empty text is refused before parsing; any exception from parsing or unpacking also counts as
    // not valid.
    return !text.empty() && TextToValue(text, packed) && UnpackForeignPoint(packed, point);
  } catch (...) {
    return false;
  }
}

void TEllipticCurve::MakeKeys() {
  try {
    TECCrypt::InitTables();
    TPRNG generator;
    generator.SetSecret(PassPhrase);
    const TECCrypt k = generator.PrivateKey();
    TvlPoint P;
    ComputePublicKey(k, P);
    replace(KeyPublic, ValueToText(P));
    replace(KeySecret, ValueToText(k));
    Valid = true;
  } catch (...) {
    ClearKeys();
  }
}

void TEllipticCurve::MakeSession() {
  try {
    TECCrypt::InitTables();
    TECCrypt Q;
    if (KeyPublic.empty() || !TextToValue(KeyPublic, Q)) {
      ClearKeys();
      return;
    }
    TvlPoint r, R, S;
    r.FillRandom();
    if (!ComputeSessionPair(Q, r, R, S)) {
      ClearKeys();
      return;
    }
    replace(ExchangedValue, ValueToText(R));
    replace(KeySession, ValueToText(S));
  } catch (...) {
    ClearKeys();
  }
}

void TEllipticCurve::RecoverSession() {
  try {
    TECCrypt::InitTables();
    TECCrypt k;
    TvlPoint R, S;
    if (KeySecret.empty() || ExchangedValue.empty() || !TextToValue(KeySecret, k) || !TextToValue(ExchangedValue, R) ||
        !ComputeSessionFromExchange(k, R, S)) {
      ClearKeys();
      return;
    }
    replace(KeySession, ValueToText(S));
  } catch (...) {
    ClearKeys();
  }
}

void TEllipticCurve::ClearKeys() {
  Valid = false;
  secure_wipe(KeySecret);
  secure_wipe(KeyPublic);
  secure_wipe(ExchangedValue);
  secure_wipe(KeySession);
  secure_wipe(Signature);
}

// The old contents are wiped before the move, and value is taken by value so a temporary result
// moves straight into the field.
void TEllipticCurve::replace(std::string& field, std::string value) {
  secure_wipe(field);
  field = std::move(value);
}

}  // namespace kestrel
