// TEllipticCurve: the engine's public face. MakeKeys derives a key pair from PassPhrase (owner
// name followed by passphrase); MakeSession makes a fresh session key and the exchanged value
// for KeyPublic; RecoverSession rebuilds that session key from KeySecret and ExchangedValue.
// Every key text is written in IOMode's form.
//
// Raises nothing: any failure (an empty input, a text that holds no valid point or scalar, an
// exception inside) empties the key texts and clears Valid, as ClearKeys does. A valid point
// is one of the prime order n of the base point (see key_exchange.h); any other point of the
// curve would give away the session value or bits of the private key. Texts of any length and
// content are safe input. Secret texts are wiped when replaced or destroyed.
#pragma once
#include "ec/long_integer.h"

#include <string>

namespace kestrel {

enum class TMode { Base64 = 0, Hex = 1 };

class TEllipticCurve {
 public:
  TMode IOMode = TMode::Base64;
  std::string PassPhrase;
  bool Valid = false;
  std::string KeyPublic;
  std::string KeySecret;
  std::string KeySession;
  std::string ExchangedValue;
  std::string Signature;

  TEllipticCurve() = default;
  TEllipticCurve(const TEllipticCurve&) = delete;
  TEllipticCurve& operator=(const TEllipticCurve&) = delete;
  ~TEllipticCurve();

  void MakeKeys();        // PassPhrase -> KeyPublic, KeySecret, Valid := true
  void MakeSession();     // KeyPublic -> ExchangedValue, KeySession
  void RecoverSession();  // KeySecret, ExchangedValue -> KeySession
  void ClearKeys();       // Valid := false; every key text and Signature emptied

  // The text of v in IOMode's form, and the value of a text (false when it cannot be one).
  std::string ValueToText(const TvlPoint& v) const;
  bool TextToValue(const std::string& text, TvlPoint& v) const;

  // True when text, in IOMode's form, is a point that MakeSession takes as KeyPublic (and
  // RecoverSession as ExchangedValue): a point of the curve of order n.
  bool IsValidPublicKey(const std::string& text) const;

 private:
  void replace(std::string& field, std::string value);
};

}  // namespace kestrel
