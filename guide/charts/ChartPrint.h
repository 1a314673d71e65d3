// Printing a weekly chart as a table: the chart screen hands its rows here as plain values and
// answers the guide form's print operations with what this gives back. The body is five
// columns (position, weeks on the chart, peak, artist, album), each laid out as a rich text of
// its own so the numbers can be right-aligned and the rows of every column stay level; the
// column headings go under the standard page header on every page.
#pragma once

#include <string>
#include <vector>

#include "framework/object/Value.h"

class DrawingContext;

namespace charts {

// One row of a chart as the screen shows it. Artist and album may be linked names
// ("=display=code"): only the display text is printed.
struct PrintRow {
  std::string lastWeek;
  std::string weeks;
  std::string peak;
  std::string artist;
  std::string album;
};

class ChartPrint {
 public:
  static constexpr KIVINT kColumns = 5;

  // The application table's "QKChartPrintColumnSettings" and "tblQKChartPrintInfo".
  ChartPrint(const Value& columnSettings, const Value& printInfo);

  // The chart form's "Print Title" property followed directly by the chart's date text.
  static std::string Title(const std::string& printTitle, const std::string& dateText);
  // The text a linked name shows: the part between the first and the second "=", else all of it.
  static std::string DisplayText(const std::string& text);

  // What the headings add to the guide form's header: "NumRows" lines of Arial 10 bold, at the
  // resolution drawn on now.
  KIVINT HeadingHeight();
  // The body: a list of the five column tables ("Text Object", "Left", "Right"). Positions
  // count from 1 in the order of the rows.
  Value Body(const std::vector<PrintRow>& rows, KIVINT width, KIVINT height);
  // Draws the column headings with their top at `top`, the columns moved right by `xMargin`.
  void DrawHeadings(DrawingContext& dc, KIVINT xMargin, KIVINT top, KIVINT width, KIVINT height);

  // The left edge of column n (1 to "NumColumns") at the resolution drawn on now.
  KIVINT Tab(KIVINT column, KIVINT width);

 private:
  KIVINT intSetting(std::string_view key, KIVINT fallback) const;
  KIVINT scaledX(KIVINT value) const;
  KIVINT scaledY(KIVINT value) const;
  Value font() const;
  KIVINT lineSpacing() const;

  Value settings_;
  Value info_;
};

}  // namespace charts
