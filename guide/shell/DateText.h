// Dates as the guide writes them: one style on every screen (a release, a review, a chart, the
// day's anniversary), in the order and month names of the user's locale (LC_TIME). The C locale,
// and any locale whose month names Windows-1252 cannot hold, write English month first:
// "April 14, 1972", "March 1990", "1972". A locale that writes the day first gives
// "14 April 1972", one that writes the year first "1972 April 14".
#pragma once

#include <array>
#include <string>

#include "framework/object/Value.h"

namespace datetext {

struct Style {
  enum class Order { monthFirst, dayFirst, yearFirst };
  Order order = Order::monthFirst;
  std::array<std::string, 12> months;  // Windows-1252
};

// The style of the locale named (as setlocale names them; "" takes it from the environment).
Style styleOf(const char* locale);
// The style of the user's LC_TIME, read once.
const Style& userStyle();

// A day, or a month (day 0), or a year (month 0), in `style`.
std::string format(const Style& style, int year, int month, int day);
std::string format(int year, int month, int day);
// A date value in the user's style; empty for anything else or a date without a year.
std::string format(const Value& date);

}  // namespace datetext
