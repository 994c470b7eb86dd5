/*
 * Platform-independent pieces: text writes forwarded as bytes, and a one-shot create, write and
 * commit.
 */
#include "platform/atomic_file.h"

namespace kestrel {

void AtomicFile::write(std::string_view bytes) {
  write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void write_file_atomically(const std::filesystem::path& target, std::string_view content, AtomicFile::Access access) {
  AtomicFile file(target, access);
  file.write(content);
  // Never reached if write throws, so the destructor discards the temporary file and the target
  // stays untouched.
  file.commit();
}

}  // namespace kestrel
