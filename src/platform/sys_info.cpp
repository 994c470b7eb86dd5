/*
 * Takes the whole snapshot once, in the constructor, through the platform's three readers.
 */
#include "platform/sys_info.h"

namespace kestrel {

TSysInfoComp::TSysInfoComp() {
  read_memory_status();
  read_system_info();
  read_version_info();
}

}  // namespace kestrel
