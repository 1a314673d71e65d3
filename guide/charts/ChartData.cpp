/*
 * Reads the chart records of the database's QKCHART table as ChartDate and ChartRow values.
 * ChartDate parses the date forms a chart may carry, formats them and makes the index keys.
 * ChartData counts the records once, then finds a chart through the date index or by binary search
 * over the records. That search and firstWeeklyYear both rely on the records being in date order
 * with the year charts first. rowsOf and ChartCell turn a chart's hits into rows whose cells may
 * carry a link.
 */
#include "guide/charts/ChartData.h"

#include <array>
#include <cstdio>

#include "discformat/Database.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/DateText.h"

namespace charts {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                          "July",    "August",   "September", "October", "November", "December"};

constexpr const char* kTable = "QKCHART";
constexpr const char* kDateIndex = "QK CHART DATE";
constexpr const char* kDaysIndex = "QK CHART DAYS";

// The number of the digits text[from, from + count), or -1 when one is not a digit.
KIVINT digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  KIVINT n = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    // Running past the end also gives -1, so a short text never parses: "0712" read from 0 for 4
    // gives 712, "12a4" gives -1.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

ChartDate fromText(std::string_view text) {
  // The length alone picks the form: "1987" is a year chart; "071587" is month 07, day 15, year
  // 1900 + 87; "1987-07-15" takes its digits at 0, 5 and 8, so any separators pass. Ranges are
  // left to valid().
  if (text.size() == 4) {
    const KIVINT year = digitsAt(text, 0, 4);
    return year < 0 ? ChartDate{} : ChartDate::yearChart(year);
  }
  if (text.size() == 6) {
    const KIVINT month = digitsAt(text, 0, 2);
    const KIVINT day = digitsAt(text, 2, 2);
    const KIVINT year = digitsAt(text, 4, 2);
    if (month < 0 || day < 0 || year < 0) return {};
    return ChartDate{1900 + year, month, day};
  }
  if (text.size() == 10) {
    const KIVINT year = digitsAt(text, 0, 4);
    const KIVINT month = digitsAt(text, 5, 2);
    const KIVINT day = digitsAt(text, 8, 2);
    if (month < 0 || day < 0 || year < 0) return {};
    return ChartDate{year, month, day};
  }
  return {};
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar: differences of two give
// the days between dates.
KIVINT dayNumber(const ChartDate& d) {
  KIVINT y = d.year;
  KIVINT m = d.month > 0 ? d.month : 1;
  const KIVINT day = d.day > 0 ? d.day : 1;
  // January and February count as months 13 and 14 of the year before, so the leap day falls at
  // the end of the counted year. The term (153 * (m - 3) + 2) / 5 gives the days before month m:
  // March 0, April 31, January 306.
  if (m <= 2) {
    --y;
    m += 12;
  }
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + day;
}

// A field that is missing or not an integer reads as 0.
KIVINT intOf(const Value& v) { return v.type() == KIV_INT_TYPE ? v.asInt() : 0; }

}  // namespace

// --- ChartDate ---------------------------------------------------------------------------------

bool ChartDate::valid() const {
  // A month or day of 0 passes as not given.
  if (year < 1955 || year > 2100) return false;
  if (isYearChart()) return true;
  return month >= 0 && month <= 12 && day >= 0 && day <= 31;
}

Value ChartDate::toValue() const {
  if (isYearChart()) return makeDate(year);
  // A missing month or day becomes -1, and the day is dropped whenever the month is missing.
  return makeDate(year, month > 0 ? month : -1, month > 0 && day > 0 ? day : -1);
}

std::string ChartDate::key() const {
  char text[40];
  // The date index key is MMDDYY, with the year counted from 1900: 15 July 1987 gives "071587".
  std::snprintf(text, sizeof text, "%02d%02d%02d", month, day, year - 1900);
  return text;
}

std::string ChartDate::monthKey() const {
  char text[40];
  // The days index key is the month and the year's last two digits, kept in 0..99: July 2003 gives
  // "0703".
  std::snprintf(text, sizeof text, "%02d%02d", month, ((year % 100) + 100) % 100);
  return text;
}

std::string ChartDate::displayText() const {
  if (isYearChart()) return "The Year of " + std::to_string(year);
  return datetext::format(int(year), int(month), int(day));
}

std::string ChartDate::comboText() const {
  if (isYearChart()) return std::to_string(year);
  char text[40];
  std::snprintf(text, sizeof text, "%04d %02d %02d", year, month, day);
  return text;
}

ChartDate ChartDate::fromValue(const Value& value) {
  if (const kivDateObject* date = asDate(value)) {
    // A non-positive month or day from a date object is kept as 0, meaning not given.
    return ChartDate{date->year(), date->month() > 0 ? date->month() : 0, date->day() > 0 ? date->day() : 0};
  }
  if (kivTableObject* table = asTable(value)) {
    Value date = dateFromTable(value);
    if (asDate(date)) return fromValue(date);
    (void)table;
    return {};
  }
  if (isString(value)) return fromText(stringView(value));
  return {};
}

std::string_view monthName(KIVINT month) {
  return month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : std::string_view();
}

KIVINT monthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    // The match is exact and case-sensitive; an unknown name gives 0.
    if (kMonthNames[i] == name) return static_cast<KIVINT>(i + 1);
  }
  return 0;
}

// --- Rows ------------------------------------------------------------------------------------------

ChartCell ChartCell::fromValue(const Value& value) {
  if (!isString(value)) return {};
  const std::string_view text = stringView(value);
  // "=Name=A123" gives the text Name and the link A123. Without a leading '=', the whole text is
  // shown unlinked. With only the first '=', the rest is the text.
  if (!text.starts_with('=')) return ChartCell{std::string(text), {}};
  const std::size_t second = text.find('=', 1);
  if (second == std::string_view::npos) return ChartCell{std::string(text.substr(1)), {}};
  ChartCell cell{std::string(text.substr(1, second - 1)), std::string(text.substr(second + 1))};
  // A code is a letter and a record number; anything else would lead nowhere.
  if (cell.link.size() < 2 || digitsAt(cell.link, 1, cell.link.size() - 1) < 0) cell.link.clear();
  return cell;
}

std::vector<ChartRow> rowsOf(const Value& hits) {
  std::vector<ChartRow> rows;
  const kivList* list = asList(hits);
  if (!list) return rows;
  rows.reserve(static_cast<std::size_t>(list->count()));
  for (KIVINT i = 0; i < list->count(); ++i) {
    kivTableObject* hit = asTable(list->get(i));
    if (!hit) continue;
    ChartRow row;
    // Positions follow places in the list, so a hit that is not a table leaves a gap instead of
    // moving the later rows up.
    row.position = i + 1;
    row.lastWeek = intOf(hit->get("LASTWEEK"));
    row.weeks = intOf(hit->get("WEEKS"));
    row.peak = intOf(hit->get("PEAK"));
    row.artist = ChartCell::fromValue(hit->get("ARTIST"));
    row.album = ChartCell::fromValue(hit->get("ALBUM"));
    rows.push_back(std::move(row));
  }
  return rows;
}

// --- ChartData ---------------------------------------------------------------------------------------

KIVINT ChartData::count() {
  // A count_ of -2 means not counted yet. A missing database or a negative count is stored as -1
  // and reported as 0, so CountOf is asked at most once.
  if (count_ == -2) count_ = database_ ? database_->CountOf(kTable) : -1;
  return count_ < 0 ? 0 : count_;
}

Value ChartData::record(KIVINT n) {
  if (!database_ || n < 0 || n >= count()) return kivNil;
  return database_->GetRecord(kTable, n);
}

ChartDate ChartData::dateOf(KIVINT n) {
  Value held = record(n);
  kivTableObject* r = asTable(held);
  return r ? ChartDate::fromValue(r->get("DATE")) : ChartDate{};
}

KIVINT ChartData::recordOf(const ChartDate& date) {
  if (!database_ || date.empty()) return -1;
  // An index answer outside the counted records is treated as not found.
  const KIVINT n = database_->RecordNumberFor(kDateIndex, makeString(date.key()));
  return n >= 0 && n < count() ? n : -1;
}

std::vector<ChartRow> ChartData::rows(KIVINT n) {
  Value held = record(n);
  kivTableObject* r = asTable(held);
  return r ? rowsOf(r->get("CHART")) : std::vector<ChartRow>{};
}

std::vector<std::string> ChartData::daysOf(KIVINT year, KIVINT month) {
  std::vector<std::string> days;
  if (!database_) return days;
  // Day 0 is passed only to build the month key, which leaves the day out; entries that are not
  // strings are skipped.
  Value held = database_->IndexLookup(kDaysIndex, makeString(ChartDate{year, month, 0}.monthKey()));
  const kivList* list = asList(held);
  for (KIVINT i = 0; list && i < list->count(); ++i) {
    Value day = list->get(i);
    if (isString(day)) days.emplace_back(stringView(day));
  }
  return days;
}

KIVINT ChartData::firstWeeklyYear() {
  // The result is cached. 1984 is the fallback when there are no records or only year charts.
  if (firstWeeklyYear_ >= 0) return firstWeeklyYear_;
  firstWeeklyYear_ = 1984;
  // The year charts come first; the first weekly chart follows the last of them.
  const KIVINT n = count();
  KIVINT low = 0;
  KIVINT high = n;
  while (low < high) {
    const KIVINT mid = low + (high - low) / 2;
    if (dateOf(mid).isYearChart()) low = mid + 1;
    else high = mid;
  }
  // low ends at the first record that is not a year chart; it equals n when there is none.
  if (low < n) firstWeeklyYear_ = dateOf(low).year;
  return firstWeeklyYear_;
}

ChartLookup ChartData::chartFor(const ChartDate& asked) {
  const KIVINT n = count();
  if (n == 0 || asked.empty()) return {};
  if (const KIVINT exact = recordOf(asked); exact >= 0) return {Found::exact, exact};
  ChartDate date = asked;
  // A year chart is looked up from 1 January of its year, and a missing month or day counts as 1,
  // so the date compares with the records' full dates.
  if (date.isYearChart()) {
    date.month = 1;
    date.day = 1;
  }
  if (date.month == 0) date.month = 1;
  if (date.day == 0) date.day = 1;
  // The last chart on or before the date.
  KIVINT low = 0;
  KIVINT high = n;
  while (low < high) {
    const KIVINT mid = low + (high - low) / 2;
    // Upper-bound search: low ends at the first record after the date, so low - 1 is the last
    // chart on or before it.
    if (dateOf(mid) <= date) low = mid + 1;
    else high = mid;
  }
  const KIVINT before = low - 1;
  // A date before every chart reports the first record as beforeFirst.
  if (before < 0) return {Found::beforeFirst, 0};
  const ChartDate chart = dateOf(before);
  if (asked.isYearChart()) {
    // A year with weekly charts: its first chart.
    const KIVINT first = chart.year == asked.year ? before : before + 1;
    if (first < n && dateOf(first).year == asked.year) return {Found::inForce, first};
  } else if (chart == date) {
    return {Found::exact, before};
  }
  bool covers = false;
  if (chart.isYearChart()) {
    covers = chart.year == date.year;
  } else {
    // A weekly chart covers kDaysInForce days counted from its own date; a year chart covers its
    // whole year.
    covers = dayNumber(date) - dayNumber(chart) < kDaysInForce;
  }
  if (covers) return {Found::inForce, before};
  // Past the last chart's span, the last chart is still reported as afterLast; a gap between two
  // charts gives none.
  if (before == n - 1) return {Found::afterLast, n - 1};
  return {Found::none, -1};
}

}  // namespace charts
