// Exponent and logarithm tables of the small field GF(2^15) = GF(2)[z] / (z^15 + z + 1), whose
// element z (value 2) generates the multiplicative group of order 32767. They are built once
// per process on first use (thread-safe) and only read afterwards.
#pragma once
#include <array>
#include <cstdint>

namespace kestrel {

struct FieldTables {
  static constexpr int kOrder = 32767;  // size of the multiplicative group; also log(0)

  // exp[i] = z^i for i = 0..32767 (exp[32767] = exp[0] = 1, so a sum of two logarithms
  // reduced only when it exceeds 32767 still finds the right element).
  std::array<uint16_t, kOrder + 1> exp{};
  // log[exp[i]] = i for i = 0..32766; log[0] = 32767, the sentinel for zero.
  std::array<uint16_t, kOrder + 1> log{};

  FieldTables();
};

const FieldTables& field_tables();

}  // namespace kestrel
