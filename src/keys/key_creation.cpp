/*
 * Builds the key file line, creates the user's key pair and makes random passphrases. Each create
 * function checks its input first and returns a refusal text before anything is derived or
 * written; a failed write throws instead.
 */
#include "keys/key_creation.h"

#include "codec/armour.h"
#include "ec/elliptic_curve.h"
#include "keys/key_pair.h"
#include "keys/owner_file_name.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/secure_memory.h"
#include "platform/secure_random.h"

#include <array>
#include <cstdint>

namespace kestrel {

// Owner and key are joined as given and nothing is checked here, so owner "ann" and key K give
// "ann;K;".
std::string key_file_line(std::string_view owner, std::string_view public_key) {
  std::string line(owner);
  line += ';';
  line += public_key;
  line += ';';
  return line;
}

KeyCreation create_key(const std::filesystem::path& folder, const std::string& owner, const std::string& passphrase,
                       const std::string& confirm, TEllipticCurve& ec) {
  // The checks run in this order, so an empty owner is reported before an empty passphrase, and a
  // confirm mismatch before any file-name refusal.
  if (owner.empty()) return {kOwnerMissing, {}};
  if (passphrase.empty()) return {kPasswordMissing, {}};
  if (passphrase != confirm) return {kConfirmMismatch, {}};
  if (const char* refusal = owner_name_refusal(owner)) return {refusal, {}};

  derive_key_pair(ec, owner, passphrase);
  // The private half is wiped right after derivation, so only the public key is kept and written.
  secure_wipe(ec.KeySecret);
  KeyCreation created{{}, ec.KeyPublic};

  write_file_atomically(folder / path_of_text(owner + ".key"), key_file_line(owner, created.public_key));
  return created;
}

std::string make_random_passphrase() {
  std::array<uint8_t, kRandomPassPhraseBytes> bytes{};
  // Per the header each byte is 0..254. The 45 bytes armour to 45 / 3 * 4 = 60 characters.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(secure_random_below(255));
  SecretString raw(std::string(bytes.begin(), bytes.end()));
  // The stack array is wiped once its bytes are copied out, so no plain copy stays there.
  secure_wipe(bytes.data(), bytes.size());
  return Armour::TBase64().EncodeString(raw.get());
}

RandomPassPhrase create_random_passphrase(const std::filesystem::path& folder, const std::string& owner) {
  if (owner.empty()) return {kOwnerMissing, {}};
  if (const char* refusal = owner_name_refusal(owner)) return {refusal, {}};
  RandomPassPhrase made{{}, make_random_passphrase()};
  // If the save throws, the passphrase is wiped before the exception goes on.
  try {
    write_file_atomically(folder / path_of_text(owner + ".sec"), made.passphrase, AtomicFile::Access::OwnerOnly);
  } catch (...) {
    secure_wipe(made.passphrase);
    throw;
  }
  return made;
}

}  // namespace kestrel
