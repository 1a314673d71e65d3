// ChartData: the album charts as the database holds them ("QKCHART" with its indexes "QK CHART
// DATE" and "QK CHART DAYS"), read for the chart screen and for chart printing: which chart is in
// force on a date, its rows (position, last week, weeks, peak, artist and album with the record
// each links to), the days of a month that have a chart, and the text forms of a chart's date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/object/Value.h"

class Database;

namespace charts {

// A chart's date: a year alone (a year chart: month and day 0) or a day.
struct ChartDate {
  KIVINT year = 0;
  KIVINT month = 0;  // 1 to 12; 0 when absent
  KIVINT day = 0;    // 1 to 31; 0 when absent

  bool empty() const { return year == 0 && month == 0 && day == 0; }
  bool isYearChart() const { return month == 0 && day == 0; }
  // Years from 1955 to 2100; a year chart, or a month of 0 to 12 and a day of 0 to 31.
  bool valid() const;
  friend bool operator==(const ChartDate&, const ChartDate&) = default;
  // Year charts sort before the weekly charts of their year, as the table holds them.
  friend auto operator<=>(const ChartDate&, const ChartDate&) = default;

  // A date value of the framework (year alone for a year chart).
  Value toValue() const;
  // Month, day and year - 1900, two digits each, "00" for a missing part: "030790".
  std::string key() const;
  // Month and the year's last two digits: "0390".
  std::string monthKey() const;
  // "The Year of 1975", or "March 7, 1990".
  std::string displayText() const;
  // "1975" or "1990 03 07": the form getDateFromCombos builds and fromValue reads back.
  std::string comboText() const;

  // A date value, a table with "Year", "Month" and "Day", or a text of 4 ("1975"), 6 ("030790")
  // or 10 ("1990-03-07", any separators) characters; anything else is an empty date. Digits are
  // required where digits belong: "19x5" is empty, not 1905.
  static ChartDate fromValue(const Value& value);
  static ChartDate yearChart(KIVINT year) { return ChartDate{year, 0, 0}; }
};

// "January" to "December"; empty outside 1 to 12.
std::string_view monthName(KIVINT month);
// The month of a name, 1 to 12; 0 for anything else.
KIVINT monthNumber(std::string_view name);

// An artist or album cell: the text shown and the link code ("P12", "A101"), empty when the
// name is plain text. The database holds a linked name as "=" text "=" code.
struct ChartCell {
  std::string text;
  std::string link;
  bool linked() const { return !link.empty(); }
  static ChartCell fromValue(const Value& value);
};

struct ChartRow {
  KIVINT position = 0;  // place in the chart, from 1
  KIVINT lastWeek = 0;
  KIVINT weeks = 0;
  KIVINT peak = 0;
  ChartCell artist;
  ChartCell album;
};

// Rows of a chart's "CHART" list; entries that are not tables are skipped, positions still
// count them so that the numbers stay the chart's own.
std::vector<ChartRow> rowsOf(const Value& hits);

// How a date found its chart.
enum class Found {
  exact,        // a chart of that very date
  inForce,      // the latest earlier chart, still in force on the date
  beforeFirst,  // the date is before the first chart
  afterLast,    // the date is after the last chart went out of force
  none,         // nothing covers the date (a gap between year charts, or no charts at all)
};

struct ChartLookup {
  Found found = Found::none;
  KIVINT record = -1;  // the chart to show: the one found, or for beforeFirst and afterLast the first or the last
};

class ChartData {
 public:
  // A weekly chart stays in force this many days, until the next one comes out.
  static constexpr KIVINT kDaysInForce = 7;

  explicit ChartData(Database* database) : database_(database) {}

  KIVINT count();
  // The record's "DATE", empty when there is no such record.
  ChartDate dateOf(KIVINT record);
  // The record of exactly this date through "QK CHART DATE", or -1.
  KIVINT recordOf(const ChartDate& date);
  // The record itself, or nil.
  Value record(KIVINT n);
  // The chart in force on the date. A year chart covers its own year; a weekly chart covers
  // its date and the days up to the next chart, at most kDaysInForce days.
  ChartLookup chartFor(const ChartDate& date);
  std::vector<ChartRow> rows(KIVINT record);
  // The days ("07") of the date's month that have a chart, in order.
  std::vector<std::string> daysOf(KIVINT year, KIVINT month);
  // The first year with weekly charts; years before it have one chart each. A table without
  // weekly charts gives 1984, the year the publisher went weekly.
  KIVINT firstWeeklyYear();

 private:
  Database* database_;
  KIVINT count_ = -2;
  KIVINT firstWeeklyYear_ = -1;
};

}  // namespace charts
