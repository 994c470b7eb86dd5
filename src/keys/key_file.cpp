#include "keys/key_file.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"

#include <fstream>

namespace kestrel {

std::optional<std::string> read_first_line(const std::filesystem::path& file, std::size_t max_line) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file " + file.string());
  // max_line bytes, then room for the CR LF that may end a line of exactly max_line bytes.
  std::string head(max_line + 2, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) throw EInOutError("I/O error reading " + file.string());
  head.resize(static_cast<std::size_t>(in.gcount()));
  const bool whole_file = in.eof();

  std::size_t end = head.find('\n');
  if (end == std::string::npos) {
    if (!whole_file) return std::nullopt;
    end = head.size();
  } else if (end > 0 && head[end - 1] == '\r') {
    --end;
  }
  if (end > max_line) return std::nullopt;
  head.resize(end);
  return head;
}

void write_database_lines(const std::filesystem::path& database, const std::vector<std::string>& lines) {
  AtomicFile out(database);
  for (const std::string& line : lines) {
    out.write(line);
    out.write("\r\n");
  }
  out.commit();
}

}  // namespace kestrel
