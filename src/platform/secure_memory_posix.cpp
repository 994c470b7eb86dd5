// Wiping by memset behind a compiler barrier, which keeps the stores.
#include "platform/secure_memory.h"

#include <cstring>

namespace kestrel {

void secure_wipe(void* data, std::size_t size) noexcept {
  if (data == nullptr || size == 0) return;
  std::memset(data, 0, size);
  // The barrier tells the optimiser the zeroed memory is still read.
  asm volatile("" : : "r"(data) : "memory");
}

}  // namespace kestrel
