/*
 * Splits, joins and trims lines, and reads whole files. read_text_lines reads a regular file's
 * bytes and splits them; join_lines puts a chosen ending after every line.
 */
#include "platform/text_file.h"

#include "platform/regular_file.h"

namespace kestrel {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::size_t stop = end;
    // A CR is dropped only before an LF: "a\r\nb" gives "a" and "b". A final "b\r" keeps its CR,
    // and a trailing LF adds no empty line.
    if (!last && stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = last ? text.size() : end + 1;
  }
  return lines;
}

std::string read_file_bytes(const std::filesystem::path& path) { return read_regular_file(path); }

std::vector<std::string> read_text_lines(const std::filesystem::path& path) {
  return split_lines(read_file_bytes(path));
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view ending) {
  std::size_t size = 0;
  // The exact length is computed first so the string allocates once; every line, the last
  // included, is followed by ending.
  for (const std::string& line : lines) size += line.size() + ending.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += ending;
  }
  return text;
}

std::string join_lines_crlf(const std::vector<std::string>& lines) { return join_lines(lines, "\r\n"); }

std::string trim_blanks(std::string_view text) {
  // Bytes 0 to 32 count as blanks; bytes above 127 are kept.
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return std::string(text.substr(first, last - first));
}

}  // namespace kestrel
