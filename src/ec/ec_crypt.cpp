/*
 * Forces the field tables to be built by calling field_tables.
 */
#include "ec/ec_crypt.h"

#include "ec/field_tables.h"

namespace kestrel {

void TECCrypt::InitTables() {
  (void)field_tables();
}

}  // namespace kestrel
