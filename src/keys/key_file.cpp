#include "keys/key_file.h"

#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"

namespace kestrel {

std::optional<std::string> read_first_line(const std::filesystem::path& file, std::size_t max_line) {
  RegularFile in(file);
  // max_line bytes, then room for the CR LF that may end a line of exactly max_line bytes.
  std::string head(max_line + 2, '\0');
  const std::size_t got = in.read({reinterpret_cast<uint8_t*>(head.data()), head.size()});
  const bool whole_file = got < head.size();
  head.resize(got);

  std::size_t end = head.find('\n');
  if (end == std::string::npos) {
    if (!whole_file) return std::nullopt;
    end = head.size();
  } else if (end > 0 && head[end - 1] == '\r') {
    --end;
  }
  if (end > max_line) return std::nullopt;
  // A line too long says more about such a file than its size, so it is told first.
  if (in.size() > kMaxDocumentBytes) throw ETooLarge("file " + text_of_path(file));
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
