// Secure random bytes from BCryptGenRandom, the system's preferred generator.
#include "platform/secure_random.h"

#include "platform/exception.h"

#include <windows.h>
#include <bcrypt.h>

namespace kestrel {

void secure_random_bytes(std::span<uint8_t> out) {
  if (BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    throw Exception("The system's secure random source failed");
}

}  // namespace kestrel
