// Random bytes from the operating system's secure source (getrandom(2) on Linux,
// BCryptGenRandom on Windows). Used for per-message scalars and random passphrases.
#pragma once
#include <cstdint>
#include <span>

namespace kestrel {

// Fills out with secure random bytes; throws kestrel::Exception if the source fails.
void secure_random_bytes(std::span<uint8_t> out);

// A uniformly distributed value in [0, bound), bound > 0, without modulo bias.
uint32_t secure_random_below(uint32_t bound);

}  // namespace kestrel
