// The local calendar from localtime_r(3), safe beside other threads.
#include "platform/local_clock.h"

namespace kestrel {

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

}  // namespace kestrel
