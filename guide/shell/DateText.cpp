/*
 * Turns a locale's month names and date order into a Style and writes dates with it. styleOf
 * begins from English names in month-first order and takes the locale's names and order only when
 * all twelve names convert to Windows-1252. userStyle keeps the environment's style, and every
 * format overload ends in the one that takes a style.
 */
#include "guide/shell/DateText.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

#include "framework/object/Date.h"
#include "framework/runtime/HostServices.h"

namespace datetext {
namespace {

constexpr std::array<const char*, 12> kEnglishMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};

Style englishStyle() {
  Style style;
  for (std::size_t i = 0; i < 12; ++i) style.months[i] = kEnglishMonths[i];
  return style;
}

// The order of day, month and year in a strftime date format such as "%d.%m.%Y".
Style::Order orderOf(std::string_view format) {
  // Each position stays npos until its first conversion is seen; npos is greater than any found
  // position, so a part the format lacks never comes first, and a format with none gives month
  // first.
  std::size_t day = std::string_view::npos, month = day, year = day;
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    const char c = format[i + 1];
    if ((c == 'd' || c == 'e') && day == std::string_view::npos) day = i;
    if ((c == 'm' || c == 'b' || c == 'B') && month == std::string_view::npos) month = i;
    if ((c == 'y' || c == 'Y') && year == std::string_view::npos) year = i;
    if (c == 'D') month = i, day = i + 1, year = i + 2;  // %m/%d/%y
    if (c == 'F') year = i, month = i + 1, day = i + 2;  // %Y-%m-%d
    // Skips the conversion letter, so "%%d" is read as a literal percent and holds no day.
    ++i;
  }
  // Example: "%d.%m.%Y" gives day 0, month 3, year 6, so dayFirst; "%F" gives yearFirst and "%D"
  // monthFirst.
  if (year < month && year < day) return Style::Order::yearFirst;
  if (day < month) return Style::Order::dayFirst;
  return Style::Order::monthFirst;
}

}  // namespace

Style styleOf(const char* locale) {
  Style style = englishStyle();
  locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, locale, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return style;
  const std::string_view codeset = nl_langinfo_l(CODESET, loc);
  // Names in any other codeset are taken byte for byte, unconverted.
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
  std::array<std::string, 12> months;
  bool readable = true;
  for (int i = 0; i < 12 && readable; ++i) {
    const std::string_view name = nl_langinfo_l(MON_1 + i, loc);
    // Screens hold Windows-1252: a name it cannot write keeps the English names for all.
    // (No month name holds a question mark: one here stands for a character the code page lacks.)
    const std::string converted = utf8 ? host::utf8ToWindows1252(name) : std::string(name);
    readable = !converted.empty() && converted.find('?') == std::string::npos;
    months[std::size_t(i)] = converted;
  }
  // One empty or unwritable name keeps the English names and the month-first order together.
  if (readable) {
    style.months = months;
    style.order = orderOf(nl_langinfo_l(D_FMT, loc));
  }
  freelocale(loc);
  return style;
}

const Style& userStyle() {
  // Built on the first call and kept for the program's life.
  static const Style style = styleOf("");
  return style;
}

std::string format(const Style& style, int year, int month, int day) {
  // Examples: (1972, 4, 14) gives "April 14, 1972" month first and "14 April 1972" day first;
  // (1990, 3, 0) gives "March 1990", or "1990 March" year first; month 13 gives "1972"; year 0
  // gives empty text.
  if (year <= 0) return {};
  const std::string y = std::to_string(year);
  if (month < 1 || month > 12) return y;
  const std::string& m = style.months[std::size_t(month - 1)];
  if (day <= 0) return style.order == Style::Order::yearFirst ? y + " " + m : m + " " + y;
  const std::string d = std::to_string(day);
  switch (style.order) {
    case Style::Order::dayFirst:
      return d + " " + m + " " + y;
    case Style::Order::yearFirst:
      return y + " " + m + " " + d;
    case Style::Order::monthFirst:
      break;
  }
  return m + " " + d + ", " + y;
}

std::string format(int year, int month, int day) { return format(userStyle(), year, month, day); }

std::string format(const Value& date) {
  const kivDateObject* d = asDate(date);
  if (!d) return {};
  return format(int(d->year()), int(d->month()), int(d->day()));
}

}  // namespace datetext
