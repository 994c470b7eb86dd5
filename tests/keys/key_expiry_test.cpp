// The expiry date dialog's check and the expiry test on a key line ending in an armoured date.
#include "keys/key_expiry.h"

#include "codec/armour.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(KeyExpiry, DialogCheckOfDayAndMonth) {
  const struct {
    const char* text;
    ExpiryDateCheck expected;
  } cases[] = {
      {"31/02/07", ExpiryDateCheck::Valid},  // the day is not tested against the month
      {"01/12/99", ExpiryDateCheck::Valid},       {" 5/3 /00", ExpiryDateCheck::Valid},
      {"32/01/07", ExpiryDateCheck::DayNotValid}, {"00/05/07", ExpiryDateCheck::DayNotValid},
      {"15/13/07", ExpiryDateCheck::MonthNotValid}, {"15/00/07", ExpiryDateCheck::MonthNotValid},
  };
  for (const auto& c : cases) EXPECT_EQ(check_expiry_date(c.text), c.expected) << c.text;
}

TEST(KeyExpiry, PartsThatAreNotNumbersRaiseTheConversionError) {
  for (const char* text : {"ab/01/07", "  /01/07", "01/01/", "", "1-/01/07", "01/01/0x"})
    EXPECT_THROW(check_expiry_date(text), EConvertError) << text;
  try {
    parse_short_date("ab/01/07");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'ab' is not a valid integer value");
  }
}

TEST(KeyExpiry, ExpiredOnlyAfterTheDay) {
  const ShortDate today{15, 6, 7};
  EXPECT_FALSE(is_expired({15, 6, 7}, today));
  EXPECT_TRUE(is_expired({14, 6, 7}, today));
  EXPECT_TRUE(is_expired({31, 5, 7}, today));
  EXPECT_TRUE(is_expired({31, 12, 6}, today));
  EXPECT_FALSE(is_expired({1, 1, 8}, today));
  EXPECT_FALSE(is_expired({1, 1, 99}, {1, 1, 0}));  // no century: 99 is later than 00
}

TEST(KeyExpiry, KeyLineEndingInAnArmouredDate) {
  const std::string date = Armour::TBase64().EncodeString("31/12/07");
  ASSERT_EQ(date.size(), 12u);
  const std::string line = "Alice;MDAgeLB5mp0ZWBvh-NhTYMvK+7gPMwTjAgjJ6LMd2pPK;" + date;
  EXPECT_FALSE(key_line_expired(line, {31, 12, 7}));
  EXPECT_TRUE(key_line_expired(line, {1, 1, 8}));
  // Lines the system writes carry no date; short ones cannot even hold one.
  EXPECT_THROW(key_line_expired("Alice;key;", {1, 1, 8}), EConvertError);
}

TEST(KeyExpiry, FormatIsDayMonthYear) {
  EXPECT_EQ(format_short_date({5, 3, 7}), "05/03/07");
  const ShortDate today = today_short_date();
  EXPECT_EQ(check_expiry_date(format_short_date(today)), ExpiryDateCheck::Valid);
}

}  // namespace
}  // namespace kestrel
