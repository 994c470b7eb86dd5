#include "keys/key_manager.h"

#include "ec/elliptic_curve.h"
#include "keys/key_db.h"
#include "keys/key_file.h"
#include "keys/owner_file_name.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "platform/text_file.h"

#include <algorithm>
#include <vector>

namespace kestrel {
namespace {

// Letter case is ignored for the ASCII letters; other bytes compare exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::vector<std::string> database_lines(const std::filesystem::path& database) {
  if (!identity_of(database)) return {};
  return read_text_lines(database);
}

bool valid_position(std::ptrdiff_t position, std::size_t count) {
  return position >= 0 && static_cast<std::size_t>(position) < count;
}

}  // namespace

KeyOutcome add_public_key(const std::filesystem::path& database, const std::filesystem::path& key_file) {
  const std::optional<std::string> line = read_first_line(key_file);
  if (!line) return {kKeyFileLineTooLong, {}};
  // The owner must be able to name the key's file on every system, as it stands and as the
  // lists show it (trimmed); export refuses path steering later.
  const TKeyRecord record = TKeyDB::ParseKeyLine(*line);
  if (!is_portable_owner_name(record.Owner) || !is_portable_owner_name(trim_blanks(record.Owner)))
    return {kOwnerNotPortable, {}};

  std::string content;
  if (identity_of(database)) {  // whatever is there: a device or pipe is refused by the read
    content = read_file_bytes(database);
    for (const std::string& existing : split_lines(content))
      if (equal_ignoring_case(existing, *line)) return {kKeyAlreadyAdded, {}};
    // A last line without its end must not run into the new one.
    if (!content.empty() && content.back() != '\n') content += "\r\n";
  }
  // Only a key that messages can safely be encrypted to goes in: a point of the prime-order
  // group (a key of small order would give its messages away).
  if (!TEllipticCurve().IsValidPublicKey(record.PublicKey)) return {kInvalidPublicKey, {}};
  content += *line;
  content += "\r\n";
  write_file_atomically(database, content);
  return {{}, "Public key " + text_of_path(key_file.filename()) + " sucessfully added to Key Data Base!"};
}

KeyOutcome export_public_key(const std::filesystem::path& database, std::ptrdiff_t position,
                             const std::filesystem::path& folder) {
  const std::vector<std::string> lines = database_lines(database);
  if (!valid_position(position, lines.size())) return {kNoKeySelected, {}};
  const std::string& line = lines[static_cast<std::size_t>(position)];
  const std::string owner = trim_blanks(TKeyDB::ParseKeyLine(line).Owner);
  if (const char* refusal = owner_name_refusal(owner)) return {refusal, {}};
  write_file_atomically(folder / path_of_text(owner + ".key"), line);
  return {{}, kKeyExported};
}

KeyOutcome delete_public_key(const std::filesystem::path& database, std::ptrdiff_t position) {
  std::vector<std::string> lines = database_lines(database);
  if (!valid_position(position, lines.size())) return {kNoKeySelected, {}};
  lines.erase(lines.begin() + position);
  write_database_lines(database, lines);
  return {};
}

}  // namespace kestrel
