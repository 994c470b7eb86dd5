/*
 * Reads the clock once per call and converts it through local_time into locale-formatted text or
 * calendar numbers.
 */
#include "platform/local_clock.h"

#include <array>

namespace kestrel {
namespace {

std::string format(const std::tm& when, const char* pattern) {
  std::array<char, 128> buffer{};
  // strftime returns 0 when the text does not fit in 128 bytes, giving an empty string.
  const std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern, &when);
  return std::string(buffer.data(), n);
}

}  // namespace

LocalDateTime local_date_time_now() {
  const std::tm local = local_time(std::time(nullptr));
  return {format(local, "%x"), format(local, "%X")};
}

CalendarDate local_date_today() {
  const std::tm local = local_time(std::time(nullptr));
  // tm counts months from 0 and years from 1900: tm_mon 2 and tm_year 126 give 3 and 2026.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace kestrel
