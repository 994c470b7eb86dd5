// The local calendar from the C runtime's localtime_s.
#include "platform/local_clock.h"

namespace kestrel {

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

}  // namespace kestrel
