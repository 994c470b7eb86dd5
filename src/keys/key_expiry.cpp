/*
 * Parses, formats and compares two-digit dd/mm/yy dates, the form that key lines carry
 * base64-armoured in their last 12 characters. Parsing turns any blank-only or non-digit part into
 * EConvertError, and expiry compares year, then month, then day.
 */
#include "keys/key_expiry.h"

#include "codec/armour.h"
#include "platform/exception.h"
#include "platform/local_clock.h"

#include <cstdio>
#include <tuple>

namespace kestrel {
namespace {

// Takes up to two characters at position, drops leading and trailing blanks and needs digits only.
// " 7" and "7 " give 7 and "12" gives 12, while "  " or "1a" throw. A position past the end gives
// an empty part, which throws.
int parse_part(std::string_view text, std::size_t position) {
  const std::string_view part = position < text.size() ? text.substr(position, 2) : std::string_view();
  const auto not_a_number = [&] {
    // Appended piece by piece: "'" + std::string(...) trips a false -Wrestrict in g++ 12 at -O3.
    std::string text(1, '\'');
    text.append(part);
    text += "' is not a valid integer value";
    return EConvertError(text);
  };
  // A masked edit shows an unfilled digit as a blank, before or after the one typed.
  const std::size_t first = part.find_first_not_of(' ');
  if (first == std::string_view::npos) throw not_a_number();
  const std::string_view digits = part.substr(first, part.find_last_not_of(' ') + 1 - first);
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw not_a_number();
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

ShortDate parse_short_date(std::string_view text) {
  // The parts are at offsets 0, 3 and 6, and the characters between them are not read: "05/11/24"
  // gives {5, 11, 24}.
  return {parse_part(text, 0), parse_part(text, 3), parse_part(text, 6)};
}

std::string format_short_date(const ShortDate& date) {
  char text[16];
  // Each field is cut to two digits, so year 2024 prints as "24".
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.day % 100, date.month % 100, date.year % 100);
  return text;
}

ShortDate today_short_date() {
  const CalendarDate today = local_date_today();
  // The year is cut to two digits to match the key dates.
  return {today.day, today.month, today.year % 100};
}

ExpiryDateCheck check_expiry_date(std::string_view text) {
  const ShortDate date = parse_short_date(text);
  // Day and month are checked only against 1..31 and 1..12, not against each other, and the year
  // not at all.
  if (date.day < 1 || date.day > 31) return ExpiryDateCheck::DayNotValid;
  if (date.month < 1 || date.month > 12) return ExpiryDateCheck::MonthNotValid;
  return ExpiryDateCheck::Valid;
}

bool is_expired(const ShortDate& key_date, const ShortDate& today) noexcept {
  // Year is compared first: a key date of 31/12/24 against today 01/01/25 is expired, because 24 <
  // 25.
  return std::tie(key_date.year, key_date.month, key_date.day) < std::tie(today.year, today.month, today.day);
}

bool key_line_expired(std::string_view line, const ShortDate& today) {
  constexpr std::size_t kArmouredDate = 12;
  // A line shorter than 12 characters gets the same error text as an empty date part.
  if (line.size() < kArmouredDate) throw EConvertError("'' is not a valid integer value");
  const std::string date_text = Armour::TBase64().DecodeString(std::string(line.substr(line.size() - kArmouredDate)));
  return is_expired(parse_short_date(date_text), today);
}

}  // namespace kestrel
