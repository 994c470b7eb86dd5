// Raw input through read(2), one byte at a time.
#include "platform/raw_input.h"

#include "platform/exception.h"
#include "platform/secure_memory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

RawInput::RawInput(int descriptor) noexcept : descriptor_(descriptor), owned_(false) {}

RawInput::RawInput(const std::filesystem::path& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)), owned_(true) {
  if (descriptor_ < 0) throw EInOutError("Cannot open file " + path.string());
}

RawInput::~RawInput() {
  // The last byte read may belong to a passphrase; a descriptor the caller passed in stays open.
  secure_wipe(bytes_.data(), bytes_.size());
  if (owned_) ::close(descriptor_);
}

// Reads exactly one byte per call, so nothing past the wanted line leaves a shared descriptor; an
// interrupted read is retried, and end of input gives false.
bool RawInput::refill() {
  for (;;) {
    const ssize_t n = ::read(descriptor_, bytes_.data(), 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInOutError("I/O error reading");
    if (n == 0) return false;
    pos_ = bytes_.data();
    end_ = pos_ + 1;
    return true;
  }
}

}  // namespace kestrel
