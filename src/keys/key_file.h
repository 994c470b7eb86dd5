// Key files and the database file as text: reading a key file's first line with a bound, and
// writing one-line files and whole databases safely (temporary file, flush, rename).
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A key line is about 50 bytes; anything near this bound is not a key file.
inline constexpr std::size_t kMaxKeyFileLine = 64 * 1024;

// The first line of a file: the bytes before the first LF, without a CR just before it (the
// whole file when it has no LF). Reads at most max_line + 2 bytes whatever the file's size.
// Returns nullopt when the line is longer than max_line. Throws EInOutError when the file
// cannot be opened or read, ENotRegularFile for anything but a regular file (a FIFO, a
// device, a folder), and ETooLarge for a file of more than kMaxDocumentBytes whose first line
// is not too long.
std::optional<std::string> read_first_line(const std::filesystem::path& file,
                                           std::size_t max_line = kMaxKeyFileLine);

// Every line followed by CR LF, written atomically; an empty list gives an empty file.
void write_database_lines(const std::filesystem::path& database, const std::vector<std::string>& lines);

}  // namespace kestrel
