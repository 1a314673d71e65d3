/*
 * Prints a chart as a table: the settings table gives each column's position and the heading
 * texts, the print-info table gives the font and row spacing, and setting values are scaled from
 * their base DPI to the device's. Body lays out each of the five columns as its own rich text, one
 * paragraph per row, so rows line up across columns. DrawHeadings lays out "NumRows" heading lines
 * per column and draws them, and HeadingHeight gives the room they take. The helpers in the
 * anonymous namespace build one column's layout and the table that carries it with its left and
 * right edges.
 */
#include "guide/charts/ChartPrint.h"

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontLibrary.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/PageText.h"

namespace charts {

namespace {

// Wraps the text in a rich text of its own and lays it out in a rectangle from x to x + width,
// starting at y 0; the position on the page comes later, when the layout is drawn.
Value layoutColumn(const std::string& text, KIVINT x, KIVINT width, KIVINT height, const Value& font, KIVINT spacing,
                   KIVINT justification) {
  Value builder = newRichText();
  appendText(builder, text);
  return layoutText(builder, makeRectangle(x, 0, x + width, height), font, spacing, justification, 1, -1, 1);
}

// One entry of Body's list: the laid-out column with the left and right edges it occupies on the
// page.
Value columnTable(const Value& layout, KIVINT left, KIVINT right) {
  Value t = makeTable();
  asTable(t)->put("Text Object", layout);
  asTable(t)->put("Left", makeInt(left));
  asTable(t)->put("Right", makeInt(right));
  return t;
}

}  // namespace

ChartPrint::ChartPrint(const Value& columnSettings, const Value& printInfo)
    : settings_(columnSettings), info_(printInfo) {}

std::string ChartPrint::Title(const std::string& printTitle, const std::string& dateText) {
  return printTitle + dateText;
}

// Example: "=Abba=P12" has "=" at 0 and 5, giving "Abba"; "=Abba" with no second "=" gives
// everything after the first, "Abba"; "Abba" with no "=" is returned unchanged.
std::string ChartPrint::DisplayText(const std::string& text) {
  const std::size_t first = text.find('=');
  if (first == std::string::npos) return text;
  const std::size_t second = text.find('=', first + 1);
  return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Only integer entries count: a missing settings table, a missing key or an entry of another type
// all give the fallback.
KIVINT ChartPrint::intSetting(std::string_view key, KIVINT fallback) const {
  const kivTableObject* t = asTable(settings_);
  Value v = t ? t->get(key) : kivNil;
  return v.is(KIV_INT_TYPE) ? v.asInt() : fallback;
}

// Example: a setting of 100 with a base of 96 printed at 300 DPI gives 100 × 300 / 96 = 312
// (integer division). A base of 0 or less leaves the value unscaled rather than dividing by it.
KIVINT ChartPrint::scaledX(KIVINT value) const {
  const KIVINT base = intSetting("Base X DPI", gfx::FontLibrary::kScreenDpi);
  return base > 0 ? value * gfx::FontLibrary::deviceDpi() / base : value;
}

KIVINT ChartPrint::scaledY(KIVINT value) const {
  const KIVINT base = intSetting("Base Y DPI", gfx::FontLibrary::kScreenDpi);
  return base > 0 ? value * gfx::FontLibrary::deviceDpi() / base : value;
}

// When "fontPrint" is missing or not a font, the chart prints in plain Arial 10.
Value ChartPrint::font() const {
  const kivTableObject* t = asTable(info_);
  Value f = t ? t->get("fontPrint") : kivNil;
  return asFont(f) ? f : kivFont(makeString("Arial"), 10, 0);
}

// A missing or non-integer "nSpaceBetweenRows" means no extra space; a value that is given is
// scaled in Y like every vertical setting.
KIVINT ChartPrint::lineSpacing() const {
  const kivTableObject* t = asTable(info_);
  Value v = t ? t->get("nSpaceBetweenRows") : kivNil;
  return scaledY(v.is(KIV_INT_TYPE) ? v.asInt() : 0);
}

// Keys run "C1Tab" to "C5Tab" and are scaled from the settings' base DPI. Example without a tab:
// width 1000, column 3 gives 1000 × 2 / 5 = 400.
KIVINT ChartPrint::Tab(KIVINT column, KIVINT width) {
  const KIVINT tab = intSetting("C" + std::to_string(column) + "Tab", -1);
  // Settings without this column's tab spread the columns evenly rather than stacking them.
  if (tab < 0) return width * (column - 1) / kColumns;
  return scaledX(tab);
}

// The line height is ascent + descent + external leading of bold Arial 10. Example: 2 heading
// lines at 10 + 3 + 1 give 28. If the font has no face, the metrics stay as constructed.
KIVINT ChartPrint::HeadingHeight() {
  gfx::FontMetrics m;
  Value heading = kivFont(makeString("Arial"), 10, kivFontObject::kBold);
  if (gfx::FontFace* face = asFont(heading)->face()) m = face->metrics();
  return intSetting("NumRows", 0) * (m.ascent + m.descent + m.externalLeading);
}

// Each column collects the text of every row; the first column is numbered from the row's place in
// the vector, not from a stored position.
Value ChartPrint::Body(const std::vector<PrintRow>& rows, KIVINT width, KIVINT height) {
  std::string columns[kColumns];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The break goes before every row but the first, so n rows give n - 1 breaks in each column
    // and row k sits on line k in all five.
    if (i > 0) {
      for (std::string& c : columns) c += "\\par ";
    }
    // Chart texts are data: a brace or backslash in a name prints as itself.
    columns[0] += std::to_string(i + 1);
    columns[1] += pagetext::escapeRichText(rows[i].weeks);
    columns[2] += pagetext::escapeRichText(rows[i].peak);
    columns[3] += pagetext::escapeRichText(DisplayText(rows[i].artist));
    columns[4] += pagetext::escapeRichText(DisplayText(rows[i].album));
  }
  // Font and spacing are read once and used for all five columns, so every column has the same
  // line pitch and the rows stay level.
  const Value f = font();
  const KIVINT spacing = lineSpacing();
  KIVINT tabs[kColumns];
  for (KIVINT n = 0; n < kColumns; ++n) tabs[n] = Tab(n + 1, width);
  // Holds three entries because only the three numeric columns read it; the text columns get their
  // width from the page.
  const char* rightTabs[] = {"C1RightTab", "C2RightTab", "C3RightTab"};

  Value body = makeList();
  for (KIVINT n = 0; n < kColumns; ++n) {
    const bool numeric = n < 3;
    // A long artist or album is not cut at the next column: its region reaches the page's edge.
    const KIVINT regionWidth = numeric ? scaledX(intSetting(rightTabs[n], 0)) : width - tabs[n];
    Value layout = layoutColumn(columns[n], tabs[n], regionWidth, height, f, spacing, numeric ? 2 : 0);
    // The recorded right edge is the next column's left edge, or the page width for the last
    // column, whatever the layout region's width.
    const KIVINT right = n + 1 < kColumns ? tabs[n + 1] : width;
    asList(body)->append(columnTable(layout, tabs[n], right));
  }
  return body;
}

// Heading lines are read as "R<line>C<column>Text", e.g. "R2C4Text" is the second line of the
// fourth column. A negative "NumColumns" draws nothing.
void ChartPrint::DrawHeadings(DrawingContext& dc, KIVINT xMargin, KIVINT top, KIVINT width, KIVINT height) {
  const kivTableObject* t = asTable(settings_);
  const KIVINT columns = std::max<KIVINT>(intSetting("NumColumns", kColumns), 0);
  const KIVINT lines = intSetting("NumRows", 0);
  const Value f = font();
  const KIVINT spacing = lineSpacing();
  for (KIVINT n = 1; n <= columns; ++n) {
    // Heading texts come with the program's own resources: they are rich text.
    std::string text = "{\\b ";
    for (KIVINT m = 1; m <= lines; ++m) {
      // The space ends the control word, so a heading that starts with a letter is not read
      // as part of it.
      if (m > 1) text += "\\par ";
      // A missing or non-text heading adds nothing, but its line break is still written, so the
      // other lines of the column keep their height.
      Value v = t ? t->get("R" + std::to_string(m) + "C" + std::to_string(n) + "Text") : kivNil;
      if (isString(v)) text += stringView(v);
    }
    const KIVINT tab = Tab(n, width);
    Value layout = layoutColumn(text, tab, width - tab, height, f, spacing, 0);
    // Each column is drawn at its tab moved right by xMargin, with its top at `top`; a column
    // whose layout comes back nil is skipped.
    if (!layout.isNil()) drawRuns(dc, layout, 0, xMargin, top, true, 0);
  }
}

}  // namespace charts
