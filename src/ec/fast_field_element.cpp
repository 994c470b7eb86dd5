#include "ec/fast_field_element.h"

#include "ec/field_basis_table.h"

namespace kestrel::ec {
namespace {

// Sum of the table entries selected by the set bits of the input, with masks instead of
// branches so that secret coordinates take the same time whatever their value.
template <class BitAt>
FieldElement apply_basis_table(const BasisTable& table, BitAt bit_at) {
  FieldElement out{};
  for (int i = 0; i < kFieldBits; ++i) {
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(bit_at(i));
    for (int w = 0; w < 4; ++w) out[w] ^= table[i][w] & mask;
  }
  return out;
}

}  // namespace

FieldElement to_polynomial_basis(const Units& units) {
  return apply_basis_table(kCompositeToPolynomial, [&](int i) { return (units[i / 15] >> (i % 15)) & 1u; });
}

Units to_composite_basis(const FieldElement& element) {
  const FieldElement packed =
      apply_basis_table(kPolynomialToComposite, [&](int i) { return (element[i / 64] >> (i % 64)) & 1u; });
  Units units{};
  for (int i = 0; i < 17; ++i) {
    const int bit = 15 * i;
    std::uint64_t v = packed[bit / 64] >> (bit % 64);
    if (bit % 64 > 49 && bit / 64 < 3) v |= packed[bit / 64 + 1] << (64 - bit % 64);
    units[i] = static_cast<uint16_t>(v & 0x7FFF);
  }
  return units;
}

}  // namespace kestrel::ec
