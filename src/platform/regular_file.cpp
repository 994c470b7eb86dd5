/*
 * Reads a regular file whole into a string, refusing any that is, or grows to be, larger than
 * kMaxDocumentBytes.
 */
#include "platform/regular_file.h"
#include "platform/path_text.h"

#include <algorithm>

namespace kestrel {

ETooLarge::ETooLarge(const std::string& what)
    : EInOutError("Cannot read " + what + " : it is larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MiB") {}

std::string read_regular_file(const std::filesystem::path& path) {
  RegularFile file(path);
  if (file.size() > kMaxDocumentBytes) throw ETooLarge("file " + text_of_path(path));
  // One byte past the cap shows a file that grew beyond it while it was read.
  std::string bytes(static_cast<std::size_t>(std::min(file.size(), kMaxDocumentBytes) + 1), '\0');
  std::size_t filled = 0;
  for (;;) {
    filled += file.read({reinterpret_cast<uint8_t*>(bytes.data()) + filled, bytes.size() - filled});
    // A read that leaves room has met the end of the file; a full buffer means there may be more.
    if (filled < bytes.size()) break;
    if (filled > kMaxDocumentBytes) throw ETooLarge("file " + text_of_path(path));
    // A file of 10 bytes at the open gets 11; if those fill, 22, and never more than the cap plus
    // one.
    bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxDocumentBytes + 1));
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace kestrel
