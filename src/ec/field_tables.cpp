/*
 * Builds the GF(2^15) exp table by repeated multiplication by z, then inverts it into the log
 * table.
 */
#include "ec/field_tables.h"

namespace kestrel {

FieldTables::FieldTables() {
  exp[0] = 1;
  for (int i = 0; i < kOrder; ++i) {
    uint32_t e = (static_cast<uint32_t>(exp[i]) * 2) & 0xFFFF;
    if (e & 0x8000) e ^= 0x8003;  // z^15 = z + 1
    exp[i + 1] = static_cast<uint16_t>(e);
  }
  for (int i = 0; i < kOrder; ++i) log[exp[i]] = static_cast<uint16_t>(i);
  // Zero has no logarithm, so it gets the sentinel 32767.
  log[0] = kOrder;
}

const FieldTables& field_tables() {
  static const FieldTables tables;  // C++ guarantees one thread-safe initialisation
  return tables;
}

}  // namespace kestrel
