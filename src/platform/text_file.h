// Text files as the system reads them: 8-bit bytes, lines ended by CR LF or a lone LF.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Splits text into lines at LF, dropping a CR just before each LF. A final line end adds no
// empty line; a last line without an end is kept.
std::vector<std::string> split_lines(std::string_view text);

// The whole file as bytes: only a regular file of at most kMaxDocumentBytes (see
// regular_file.h); throws EInOutError "Cannot open file %s", an I/O error text, or the
// refusal of anything else.
std::string read_file_bytes(const std::filesystem::path& path);

// split_lines(read_file_bytes(path)).
std::vector<std::string> read_text_lines(const std::filesystem::path& path);

// Every line followed by `ending` (the last one too), built in one allocation: the lines may
// be a secret message, and a string that grows would leave copies of it behind.
std::string join_lines(const std::vector<std::string>& lines, std::string_view ending);

// Every line followed by CR LF: the form in which saved messages and "PublicKeys.db" are
// written. split_lines() gives the same lines back.
std::string join_lines_crlf(const std::vector<std::string>& lines);

// Removes leading and trailing blanks: every character with a code up to 32.
std::string trim_blanks(std::string_view text);

}  // namespace kestrel
