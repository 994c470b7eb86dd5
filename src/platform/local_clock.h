// The current local date and time as the user's regional settings write them, for callers
// without a toolkit (the command line). The desktop program uses its toolkit's locale instead.
#pragma once
#include <string>

namespace kestrel {

struct LocalDateTime {
  std::string date;  // short date format of the LC_TIME locale
  std::string time;  // long time format (with seconds) of the LC_TIME locale
};

// Formats now with the C library's %x and %X under the current C locale; a program that wants
// the user's formats first calls std::setlocale(LC_TIME, "").
LocalDateTime local_date_time_now();

}  // namespace kestrel
