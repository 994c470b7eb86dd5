// Reading the known-answer tables of tests/vectors (see its README): tab-separated, one header
// line naming the columns.
#pragma once
#include "support/scratch_folder.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel::test {

inline std::filesystem::path vectors_folder() {
  return std::filesystem::path(KESTREL_SOURCE_DIR) / "tests" / "vectors";
}

inline std::string read_vector_file(const std::string& name) { return read_file(vectors_folder() / name); }

using VectorRow = std::map<std::string, std::string>;

// The rows of a table, each as column name -> cell. Empty when the file is missing.
inline std::vector<VectorRow> read_vector_table(const std::string& name) {
  const auto split = [](const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    return cells;
  };
  std::istringstream in(read_vector_file(name));
  std::string line;
  std::vector<std::string> header;
  std::vector<VectorRow> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (header.empty()) {
      header = split(line);
      continue;
    }
    const std::vector<std::string> cells = split(line);
    VectorRow row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The bytes of a hex text (either case).
inline std::string unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Empty when made equals expected; else where they part, for a failure message that does not
// print kilobytes of bytes.
inline std::string difference(const std::string& made, const std::string& expected) {
  if (made == expected) return {};
  std::size_t at = 0;
  while (at < made.size() && at < expected.size() && made[at] == expected[at]) ++at;
  return std::to_string(made.size()) + " bytes made, " + std::to_string(expected.size()) +
         " expected, first difference at byte " + std::to_string(at);
}

}  // namespace kestrel::test
