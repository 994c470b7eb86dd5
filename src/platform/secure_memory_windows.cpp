// Wiping by SecureZeroMemory, which the compiler never removes.
#include "platform/secure_memory.h"

#include <windows.h>

namespace kestrel {

void secure_wipe(void* data, std::size_t size) noexcept {
  if (data == nullptr || size == 0) return;
  SecureZeroMemory(data, size);
}

}  // namespace kestrel
