// Secure random bytes from getrandom(2).
#include "platform/secure_random.h"

#include "platform/exception.h"

#include <cerrno>
#include <sys/random.h>

namespace kestrel {

void secure_random_bytes(std::span<uint8_t> out) {
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked, so the loop resumes at the filled offset. EINTR
  // retries the call; any other error throws.
  while (filled < out.size()) {
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Exception("The system's secure random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace kestrel
