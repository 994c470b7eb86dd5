#include "cli/text_io.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "platform/secure_memory.h"
#include "platform/text_file.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace kestrel::cli {

std::vector<std::string> read_input_lines(const std::string& in) {
  if (!in.empty() && in != "-") return read_text_lines(path_of_text(in));
  // A pipe has no size to check first: read up to one byte past the cap, so that an endless
  // input (such as /dev/zero) stops there.
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while (bytes.size() <= kMaxDocumentBytes && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
    bytes.append(buffer, n);
  if (std::ferror(stdin)) throw EInOutError("I/O error reading standard input");
  if (bytes.size() > kMaxDocumentBytes) throw ETooLarge("standard input");
  return split_lines(bytes);
}

void write_output_lines(const std::string& out, const std::vector<std::string>& lines, std::string_view line_end) {
  SecretString held;  // decrypted text: wiped once written
  std::string& text = held.get();
  for (const std::string& line : lines) {
    text += line;
    text += line_end;
  }
  if (!out.empty() && out != "-") {
    write_file_atomically(path_of_text(out), text);
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw EInOutError("I/O error writing standard output");
}

}  // namespace kestrel::cli
