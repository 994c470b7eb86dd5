/*
 * Reads the key database afresh on each call and splits every line at its first two ";" into
 * owner, key and mark. FindKey and ListOwners both read through read_lines_if_present, which gives
 * no lines when the file is absent.
 */
#include "keys/key_db.h"

#include "platform/regular_file.h"
#include "platform/text_file.h"

namespace kestrel {

// A line is split at its first two ";". "ann;K;True" gives owner "ann", key "K", marked. For a
// line without ";", rest stays the whole line, so the line "True" alone counts as marked with an
// empty owner.
TKeyRecord TKeyDB::ParseKeyLine(std::string_view line) {
  TKeyRecord record;
  const std::size_t first = line.find(';');
  std::string_view rest = line;
  if (first != std::string_view::npos) {
    record.Owner = line.substr(0, first);
    rest = line.substr(first + 1);
  }
  const std::size_t second = rest.find(';');
  if (second != std::string_view::npos) {
    record.PublicKey = rest.substr(0, second);
    rest = rest.substr(second + 1);
  }
  record.Marked = rest == "True";
  return record;
}

std::vector<std::string> TKeyDB::read_lines_if_present(bool& present) const {
  // Whatever is there is read, and refused if it is no regular file (the C++ library's exists()
  // does not see a Windows device or pipe).
  present = identity_of(file_).has_value();
  if (!present) return {};
  return read_text_lines(file_);
}

bool TKeyDB::FindKey(std::string_view name, TKeyRecord& record) {
  bool present = false;
  const std::vector<std::string> lines = read_lines_if_present(present);
  const std::string wanted = trim_blanks(name);
  for (const std::string& line : lines) {
    // This is set before the match test, so after a miss it holds the file's last line.
    last_line_read_ = line;
    TKeyRecord candidate = ParseKeyLine(line);
    if (trim_blanks(candidate.Owner) == wanted) {
      record = std::move(candidate);
      return true;
    }
  }
  return false;
}

void TKeyDB::ListOwners(std::vector<std::string>& owners, bool marked_only) const {
  bool present = false;
  const std::vector<std::string> lines = read_lines_if_present(present);
  // The list is cleared only after the read succeeded, so a throw leaves it as it was.
  owners.clear();
  for (const std::string& line : lines) {
    const TKeyRecord record = ParseKeyLine(line);
    if (!marked_only || record.Marked) owners.push_back(trim_blanks(record.Owner));
  }
}

}  // namespace kestrel
