// Message text in and out of the command line: IN is a file or "-" (standard input), OUT a
// file written atomically or, when empty, standard output. Bytes pass unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::cli {

// The lines of IN, split at LF or CR LF; a final line end adds no empty line. A file must be
// a regular file, and a file or standard input at most kMaxDocumentBytes long.
std::vector<std::string> read_input_lines(const std::string& in);

// Every line followed by line_end, to OUT.
void write_output_lines(const std::string& out, const std::vector<std::string>& lines, std::string_view line_end);

}  // namespace kestrel::cli
