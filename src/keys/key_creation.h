// Creating the user's own key and the random passphrase. The private key is never stored:
// only the public half is written, as the one-line key file owner + ".key" that the owner
// gives to correspondents. The random passphrase is saved to owner + ".sec", readable by the
// owner only, for the passphrase dialog to offer later.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

class TEllipticCurve;

inline constexpr const char* kOwnerMissing = "Not entered Key Owner parameter!";
inline constexpr const char* kPasswordMissing = "Not entered Password parameter!";
inline constexpr const char* kConfirmMismatch = "Invalid confirm Password!";
inline constexpr const char* kKeyCreated = "Your key create sucessfully!";

// 45 random bytes armour to exactly 60 characters, the passphrase box's limit.
inline constexpr std::size_t kRandomPassPhraseBytes = 45;
inline constexpr std::size_t kRandomPassPhraseLength = 60;

// owner ";" public key ";": the line format of the key database with an empty third field.
std::string key_file_line(std::string_view owner, std::string_view public_key);

struct KeyCreation {
  std::string refusal;     // exact text; empty on success
  std::string public_key;  // the new key, on success
  bool ok() const noexcept { return refusal.empty(); }
};

// Checks owner, passphrase and confirmation (exact comparison), then the owner as a file name
// (owner_name_refusal: no path steering, no ";", no device name, no dot or space at the end),
// derives the key pair from owner + passphrase (no separator) and writes folder / (owner + ".key") atomically, without a line
// end, replacing any earlier file. A refusal writes nothing. The curve component's copies of
// the passphrase and the private key are wiped. Throws EInOutError when the file cannot be written.
KeyCreation create_key(const std::filesystem::path& folder, const std::string& owner, const std::string& passphrase,
                       const std::string& confirm, TEllipticCurve& ec);

// 45 bytes from the secure random source, each 0..254, armoured: 60 characters.
std::string make_random_passphrase();

struct RandomPassPhrase {
  std::string refusal;     // exact text; empty on success
  std::string passphrase;  // 60 characters, on success; the caller wipes it when done
  bool ok() const noexcept { return refusal.empty(); }
};

// Makes a random passphrase for owner and saves it to folder / (owner + ".sec"), owner-only,
// without a line end. Refuses an empty owner or one that owner_name_refusal refuses, writing
// nothing.
RandomPassPhrase create_random_passphrase(const std::filesystem::path& folder, const std::string& owner);

}  // namespace kestrel
