// The current local date and time, for callers without a toolkit (the command line, the key
// expiry test). The desktop program shows dates with its toolkit's locale instead.
#pragma once
#include <ctime>
#include <string>

namespace kestrel {

struct LocalDateTime {
  std::string date;  // short date format of the LC_TIME locale
  std::string time;  // long time format (with seconds) of the LC_TIME locale
};

// Formats now with the C library's %x and %X under the current C locale; a program that wants
// the user's formats first calls std::setlocale(LC_TIME, "").
LocalDateTime local_date_time_now();

struct CalendarDate {
  int day = 0;    // 1..31
  int month = 0;  // 1..12
  int year = 0;   // in full, such as 2026
};

// Today in the local calendar.
CalendarDate local_date_today();

// `when` in the local calendar, by the system's time-zone rules.
std::tm local_time(std::time_t when);

}  // namespace kestrel
