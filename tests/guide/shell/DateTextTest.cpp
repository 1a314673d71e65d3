/*
 * Tests datetext formatting. A Style made from a locale name sets the order of year, month and day
 * and the month names. format builds the text from a year, month and day, where a 0 drops that
 * part. A date value is formatted with userStyle() and shows only the parts it holds.
 */
#include "guide/shell/DateText.h"

#include <gtest/gtest.h>

#include "framework/object/Date.h"
#include "framework/object/String.h"

namespace {

TEST(DateText, OneStyleForDaysMonthsAndYearsInEachOrder) {
  datetext::Style monthFirst = datetext::styleOf("C");
  // The other two styles are copies of the "C" style with only the order changed, so every case
  // uses the same month names.
  datetext::Style dayFirst = monthFirst;
  dayFirst.order = datetext::Style::Order::dayFirst;
  datetext::Style yearFirst = monthFirst;
  yearFirst.order = datetext::Style::Order::yearFirst;
  struct Case {
    const datetext::Style* style;
    int year, month, day;
    const char* expected;
  };
  // With no day, day-first still gives "March 1990": it only moves the day. Month 13 is out of
  // range and leaves just the year. Year 0 gives an empty string.
  const Case cases[] = {
      {&monthFirst, 1972, 4, 14, "April 14, 1972"}, {&monthFirst, 1990, 3, 0, "March 1990"},
      {&monthFirst, 1972, 0, 0, "1972"},            {&dayFirst, 1972, 4, 14, "14 April 1972"},
      {&dayFirst, 1990, 3, 0, "March 1990"},        {&yearFirst, 1972, 4, 14, "1972 April 14"},
      {&yearFirst, 1990, 3, 0, "1990 March"},       {&monthFirst, 1990, 13, 1, "1990"},
      {&monthFirst, 0, 3, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(datetext::format(*c.style, c.year, c.month, c.day), c.expected) << c.expected;
}

TEST(DateText, TheCLocaleAndAnUnknownOneWriteEnglishMonthFirst) {
  // "C", "POSIX" and an unrecognised name all give month-first order and English month names.
  for (const char* name : {"C", "POSIX", "xx_NOWHERE.UTF-8"}) {
    const datetext::Style style = datetext::styleOf(name);
    EXPECT_EQ(style.order, datetext::Style::Order::monthFirst) << name;
    EXPECT_EQ(style.months[11], "December") << name;
  }
}

TEST(DateText, ADateValueKeepsOnlyWhatItHolds) {
  // Partial dates as the catalogue writes them ("1990-03") have no day; a year alone, no month.
  const datetext::Style& user = datetext::userStyle();
  EXPECT_EQ(datetext::format(makeDate(1990, 3)), datetext::format(user, 1990, 3, 0));
  EXPECT_EQ(datetext::format(makeDate(1972)), "1972");
  EXPECT_EQ(datetext::format(makeDate(1996, 2, 29)), datetext::format(user, 1996, 2, 29));
  // A string that only looks like a year is not a date value, so it formats as empty.
  EXPECT_EQ(datetext::format(makeString("1990")), "");
}

}  // namespace
