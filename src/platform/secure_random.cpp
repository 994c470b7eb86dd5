#include "platform/secure_random.h"

#include <cstdint>

namespace kestrel {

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
