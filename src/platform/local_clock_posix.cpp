// Local date and time text from the C library.
#include "platform/local_clock.h"

#include <array>
#include <ctime>

namespace kestrel {

namespace {

std::string format(const std::tm& when, const char* pattern) {
  std::array<char, 128> buffer{};
  const std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern, &when);
  return std::string(buffer.data(), n);
}

}  // namespace

LocalDateTime local_date_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {format(local, "%x"), format(local, "%X")};
}

}  // namespace kestrel
