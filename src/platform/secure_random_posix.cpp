#include "platform/secure_random.h"

#include "platform/exception.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace kestrel {

void secure_random_bytes(std::span<uint8_t> out) {
#ifdef _WIN32
  if (BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw Exception("The system's secure random source failed");
#else
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Exception("The system's secure random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
#endif
}

uint32_t secure_random_below(uint32_t bound) {
  // Reject the top partial range so that every value below bound is equally likely.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    uint32_t value = 0;
    secure_random_bytes({reinterpret_cast<uint8_t*>(&value), sizeof value});
    if (value < limit) return value % bound;
  }
}

}  // namespace kestrel
