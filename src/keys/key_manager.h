// The key manager's operations on "PublicKeys.db": import a correspondent's key file as a new
// line, export a line back into a key file, delete a line. Lines are addressed by position,
// which is the position of the owner in TKeyDB::ListOwners (without the marked-only filter).
// Every write replaces its file atomically; a refusal changes nothing.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace kestrel {

inline constexpr const char* kKeyAlreadyAdded = "Add public key already added to base!";
inline constexpr const char* kNoKeySelected = "Not one Recipient Public key selected or Base is empty!";
inline constexpr const char* kKeyExported = "Key export successfully!";
inline constexpr const char* kKeyFileLineTooLong =
    "The first line of the key file is longer than 64 KiB: this is not a key file!";

// A refusal (exact text) or a success with the text to report (possibly empty).
struct KeyOutcome {
  std::string refusal;
  std::string message;
  bool ok() const noexcept { return refusal.empty(); }
};

// Adds the first line of key_file, as it is, to the end of the database (created if missing),
// unless a line equal to it ignoring letter case is already there (kKeyAlreadyAdded), its owner
// field is not a portable owner name (is_portable_owner_name), as it stands or trimmed
// (kOwnerNotPortable), or its public key is not a point of the curve's prime-order group
// (kInvalidPublicKey, key_db.h). Success message:
// "Public key <file name> sucessfully added to Key Data Base!".
KeyOutcome add_public_key(const std::filesystem::path& database, const std::filesystem::path& key_file);

// Writes the line at position (from 0; negative means none selected) to folder / (trimmed
// owner + ".key"), without a line end. Refuses an owner that owner_name_refusal refuses.
KeyOutcome export_public_key(const std::filesystem::path& database, std::ptrdiff_t position,
                             const std::filesystem::path& folder);

// Removes the line at position and rewrites the database, every line ended by CR LF.
// Success carries no message.
KeyOutcome delete_public_key(const std::filesystem::path& database, std::ptrdiff_t position);

}  // namespace kestrel
