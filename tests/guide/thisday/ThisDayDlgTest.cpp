/*
 * Checks ThisDayDlg's static date helpers: the month-day key, stepping by days across month, year
 * and leap-day boundaries, and the date sentence with and without its "Today is" prefix.
 */
#include "guide/charts/ThisDayDlg.h"

#include <gtest/gtest.h>

namespace {

using Day = ThisDayDlg::Day;

// The year plays no part; month and day are each zero-padded to two digits, so 4 July gives
// "0704".
TEST(ThisDayDlg, KeysOfTheYearsEnds) {
  EXPECT_EQ(ThisDayDlg::keyFor({1996, 1, 1}), "0101");
  EXPECT_EQ(ThisDayDlg::keyFor({1996, 12, 31}), "1231");
  EXPECT_EQ(ThisDayDlg::keyFor({1996, 7, 4}), "0704");
  EXPECT_EQ(ThisDayDlg::keyFor({1996, 2, 29}), "0229");
}

// 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 is divisible by
// 400 and does. The 366-day step from 31 January 1996 crosses 29 February 1996 and lands on 31
// January 1997.
TEST(ThisDayDlg, StepsAcrossMonthsYearsAndLeapDays) {
  struct Case {
    Day from;
    KIVINT days;
    Day to;
  };
  const Case cases[] = {
      {{1996, 2, 28}, 1, {1996, 2, 29}},
      {{1996, 2, 29}, 1, {1996, 3, 1}},
      {{1997, 2, 28}, 1, {1997, 3, 1}},
      {{1900, 2, 28}, 1, {1900, 3, 1}},  // not a leap year
      {{2000, 2, 28}, 1, {2000, 2, 29}},  // a leap year
      {{1996, 12, 31}, 1, {1997, 1, 1}},
      {{1997, 1, 1}, -1, {1996, 12, 31}},
      {{1996, 3, 1}, -1, {1996, 2, 29}},
      {{1970, 1, 1}, -1, {1969, 12, 31}},
      {{1996, 1, 31}, 366, {1997, 1, 31}},
  };
  for (const Case& c : cases) {
    const Day got = ThisDayDlg::addDays(c.from, c.days);
    EXPECT_EQ(got, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.days << " gave "
                         << got.year << "-" << got.month << "-" << got.day;
  }
}

TEST(ThisDayDlg, DateTexts) {
  EXPECT_EQ(ThisDayDlg::dateText({1990, 3, 7}, true), "Today is March 7, 1990");
  EXPECT_EQ(ThisDayDlg::dateText({1990, 3, 8}, false), "March 8, 1990");
}

}  // namespace
