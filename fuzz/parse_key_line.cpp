// ParseKeyLine on arbitrary lines: never fails, and the fields it returns are the pieces of the
// line around its first two ";".
#include "keys/key_db.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The expected split is worked out here independently and compared with ParseKeyLine's fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const kestrel::TKeyRecord record = kestrel::TKeyDB::ParseKeyLine(line);
  if (record.Owner.find(';') != std::string::npos || record.PublicKey.find(';') != std::string::npos) std::abort();

  const std::size_t first = line.find(';');
  std::string_view rest = line;
  if (first != std::string_view::npos) {
    if (line.substr(0, first) != record.Owner) std::abort();
    rest = line.substr(first + 1);
  } else if (!record.Owner.empty() || !record.PublicKey.empty()) {
    std::abort();
  }
  const std::size_t second = rest.find(';');
  if (second != std::string_view::npos) {
    if (rest.substr(0, second) != record.PublicKey) std::abort();
    rest = rest.substr(second + 1);
  } else if (!record.PublicKey.empty()) {
    std::abort();
  }
  // Marked holds only when the remaining text is exactly "True", so "A;K;True" is marked and
  // "A;K;True\r" is not. With no second ';' the rest is everything after the first, so "A;True" is
  // marked too.
  if (record.Marked != (rest == "True")) std::abort();
  return 0;
}
