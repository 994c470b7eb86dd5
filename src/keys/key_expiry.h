// Expiry dates of keys: the check of a date typed into the expiry date dialog, and the test
// whether a key line that ends in an armoured date has expired. Dates are day, month and a
// two-digit year, read from characters 1-2, 4-5 and 7-8 of a text such as "31/12/99"; the
// separators are not looked at. Years have no century: 99 counts as later than 00.
#pragma once
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr const char* kDayNotValid = "Number of day entered not valid!";
inline constexpr const char* kMonthNotValid = "Number of month entered not valid!";
inline constexpr const char* kConfirmExpiryDate = "You sure of correctness of specifieded date? Continue?";
inline constexpr const char* kKeyExpired = "Time of use by current key expire! Possible removing this key.";

struct ShortDate {
  int day = 0;
  int month = 0;
  int year = 0;  // two digits, 0..99
};

// Day, month and year from characters 1-2, 4-5 and 7-8. Each part is one or two digits with
// blanks around them; otherwise throws EConvertError "'<part>' is not a valid
// integer value". Any text is safe: a short text gives short (and so invalid) parts.
ShortDate parse_short_date(std::string_view text);

// "dd/mm/yy".
std::string format_short_date(const ShortDate& date);

// Today in the local calendar.
ShortDate today_short_date();

enum class ExpiryDateCheck { Valid, DayNotValid, MonthNotValid };

// The dialog's check: day 1..31, month 1..12; the year is not range-tested and the day is not
// tested against the month. Throws EConvertError for a part that is not a number.
ExpiryDateCheck check_expiry_date(std::string_view text);

// True when key_date lies before today (by year, then month, then day).
bool is_expired(const ShortDate& key_date, const ShortDate& today) noexcept;

// The test on a key database line: its last 12 characters are the armour of an 8-character
// date text. Throws EConvertError when the line is shorter or the date parts are not numbers.
bool key_line_expired(std::string_view line, const ShortDate& today);

}  // namespace kestrel
