// A chart printed as a table: made-up rows laid out in five columns whose rows stay level on
// every sheet, with the column headings under the page header, read back from the PDF.
#include "guide/charts/ChartPrint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/print/Printing.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/print/PdfText.h"

namespace fs = std::filesystem;
using charts::ChartPrint;
using charts::PrintRow;

namespace {

// Stands in for the screen: every call does nothing or answers a fixed value (time 0, random 4,
// focus held), so layout needs no display.
class QuietHost : public GraphicsHost {
 public:
  void present(const gfx::IntRect&) override {}
  std::uint32_t now() override { return 0; }
  void waitUntil(std::uint32_t) override {}
  void startTimer(std::uint32_t) override {}
  void waitForTick() override {}
  void stopTimer() override {}
  std::uint32_t random() override { return 4; }
  bool flagSetting(std::string_view) override { return false; }
  bool hasFocus() override { return true; }
};

// Collects alerts instead of showing them, and hands out the one drawing context it was given; the
// sheet test expects no alerts.
class SilentPrintHost : public printing::PrintHost {
 public:
  explicit SilentPrintHost(DrawingContext* dc) : dc_(dc) {}
  DrawingContext* drawing() override { return dc_; }
  void alert(std::string_view message) override { alerts.emplace_back(message); }
  std::vector<std::string> alerts;

 private:
  DrawingContext* dc_;
};

// Builds the chart's settings: five columns at the tabs below, right tabs for the first three, and
// two heading rows of text. headingLines is stored as NumRows, while both rows' texts are always
// written.
Value settingsTable(KIVINT headingLines) {
  Value t = makeTable();
  kivTableObject* s = asTable(t);
  s->put("NumColumns", makeInt(5));
  // Tabs in 96ths of an inch: three narrow number columns, then artist and album.
  const KIVINT tabs[] = {0, 60, 120, 190, 420};
  for (KIVINT n = 0; n < 5; ++n) s->put("C" + std::to_string(n + 1) + "Tab", makeInt(tabs[n]));
  s->put("C1RightTab", makeInt(40));
  s->put("C2RightTab", makeInt(40));
  s->put("C3RightTab", makeInt(40));
  s->put("Base X DPI", makeInt(96));
  s->put("Base Y DPI", makeInt(96));
  s->put("NumRows", makeInt(headingLines));
  const char* first[] = {"Pos", "Wks", "Peak", "Artist", "Album"};
  const char* second[] = {"No.", "On", "Pos", "Name", "Title"};
  for (KIVINT n = 0; n < 5; ++n) {
    s->put("R1C" + std::to_string(n + 1) + "Text", makeString(first[n]));
    s->put("R2C" + std::to_string(n + 1) + "Text", makeString(second[n]));
  }
  return t;
}

Value printInfo() {
  Value t = makeTable();
  asTable(t)->put("fontPrint", kivFont(makeString("Arial"), 10, 0));
  asTable(t)->put("nSpaceBetweenRows", makeInt(2));
  return t;
}

std::vector<PrintRow> madeUpRows(int count) {
  std::vector<PrintRow> rows;
  for (int i = 1; i <= count; ++i) {
    // Row 1 gives position 4, weeks 2 and peak 8. Weeks cycle through 1..17 and peaks through
    // 1..40. The artist is stored in the =text=link= form, whose display text is "Artist i".
    rows.push_back({std::to_string(i + 3), std::to_string(i % 17 + 1), std::to_string((i * 7) % 40 + 1),
                    "=Artist " + std::to_string(i) + "=P" + std::to_string(i) + "=", "Album " + std::to_string(i)});
  }
  return rows;
}

// The tops of the lines of a column's page.
std::set<KIVINT> lineTops(const Value& column, KIVINT page) {
  std::set<KIVINT> tops;
  // A column without a layout gives an empty set.
  const kivTextLayout* layout = asTextLayout(asTable(column)->get("Text Object"));
  const kivList* runs = layout ? asList(layout->runs(page)) : nullptr;
  // Runs on one line share a top, so the set holds one entry per printed line.
  for (KIVINT i = 0; runs && i < runs->count(); ++i) tops.insert(asList(runs->get(i))->get(kRunY).asInt());
  return tops;
}

class ChartPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs of the suite out of each other's directories.
    dir_ = fs::temp_directory_path() / ("orvell-chart-print-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The print layer sends the jobs of this fixture to chart.pdf in that directory.
    layer_.emplace(host_, nullptr, (dir_ / "chart.pdf").string());
  }
  void TearDown() override {
    // A test that stops on a failed assertion can leave a job running, so it is aborted before the
    // layer goes.
    if (printing::isPrinting()) printing::abortPrintJob();
    layer_.reset();
    fs::remove_all(dir_);
  }

  // Prints the chart as the page printer does: headings under the header space, then page n of
  // every column on sheet n. Returns the number of sheets.
  KIVINT printChart(ChartPrint& chart, const std::vector<PrintRow>& rows) {
    EXPECT_EQ(printing::startPrintJob(makeString("Chart")), 1);
    // 225 pixels is three quarters of an inch at the page's 300 pixels an inch.
    const KIVINT margin = 225;
    const KIVINT width = printing::printerWidth() - 2 * margin;
    const KIVINT height = printing::printerHeight() - 2 * margin;
    const KIVINT headings = chart.HeadingHeight();
    // The body gets the height left under the headings and is drawn that far down on each sheet.
    Value body = chart.Body(rows, width, height - headings);
    KIVINT pages = 0;
    // Columns may differ in page count, so the sheet count is the largest of them.
    for (KIVINT i = 0; i < asList(body)->count(); ++i)
      pages = std::max(pages, asTextLayout(asTable(asList(body)->get(i))->get("Text Object"))->pageCount());
    for (KIVINT page = 0; page < pages; ++page) {
      printing::startPrintPage();
      dc_.setClip(margin, margin, width, height);
      chart.DrawHeadings(dc_, margin, margin, width, height);
      for (KIVINT i = 0; i < asList(body)->count(); ++i) {
        Value layout = asTable(asList(body)->get(i))->get("Text Object");
        // A column that has run out of pages leaves its place empty on later sheets.
        if (page < asTextLayout(layout)->pageCount()) drawRuns(dc_, layout, page, margin, margin + headings, true, 0);
      }
      printing::endPrintPage();
    }
    printing::endPrintJob();
    return pages;
  }

  // Declaration order matters: dc_ is built from graphicsHost_ and host_ from dc_, and members are
  // constructed in this order.
  QuietHost graphicsHost_;
  DrawingContext dc_{graphicsHost_};
  SilentPrintHost host_{&dc_};
  std::optional<printing::PrintLayer> layer_;
  fs::path dir_;
};

TEST(ChartPrintText, ALinkedNamePrintsOnlyItsDisplayText) {
  const std::pair<const char*, const char*> cases[] = {
      {"=The Lamplighters=P7=", "The Lamplighters"},
      {"The Lamplighters", "The Lamplighters"},
      {"=Open ended", "Open ended"},
      {"Before=Shown=after", "Shown"},
      {"", ""},
  };
  // A name in the =text=link= form prints as its text, and an unclosed opening = is dropped. Text
  // outside the = marks is dropped, and plain or empty text passes unchanged.
  for (const auto& [stored, shown] : cases) EXPECT_EQ(ChartPrint::DisplayText(stored), shown) << stored;
  EXPECT_EQ(ChartPrint::Title("Chart for ", "March 7, 1990"), "Chart for March 7, 1990");
}

TEST_F(ChartPrinting, TwoHundredRowsGiveFiveColumnsWhoseLinesAreLevelOnEverySheet) {
  ChartPrint chart(settingsTable(2), printInfo());
  // Body is laid out inside a job so text is measured at the page's resolution. The job is then
  // aborted, which writes nothing.
  ASSERT_EQ(printing::startPrintJob(makeString("Layout")), 1);
  Value body = chart.Body(madeUpRows(200), 2000, 1500);
  printing::abortPrintJob();
  ASSERT_EQ(asList(body)->count(), 5);
  const kivTextLayout* first = asTextLayout(asTable(asList(body)->get(0))->get("Text Object"));
  // More than one page is needed for the level-line check to cover several sheets.
  ASSERT_GT(first->pageCount(), 1);
  KIVINT lines = 0;
  for (KIVINT page = 0; page < first->pageCount(); ++page) {
    const std::set<KIVINT> tops = lineTops(asList(body)->get(0), page);
    lines += KIVINT(tops.size());
    for (KIVINT column = 1; column < 5; ++column) {
      EXPECT_EQ(lineTops(asList(body)->get(column), page), tops) << "column " << column + 1 << ", page " << page + 1;
    }
  }
  // 200 lines over the first column's pages means each row took exactly one line.
  EXPECT_EQ(lines, 200);
  // Left and right edges: each column reaches the next one's tab; the album reaches the width.
  EXPECT_EQ(asTable(asList(body)->get(0))->get("Right").asInt(), asTable(asList(body)->get(1))->get("Left").asInt());
  // 2000 is the width passed to Body above.
  EXPECT_EQ(asTable(asList(body)->get(4))->get("Right").asInt(), 2000);
}

TEST_F(ChartPrinting, ThePrintedSheetsShowTheHeadingsAndEachRowOnOneLineInColumnOrder) {
  if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  // rows[2], changed below, is row 3, which the last regex of this test looks for.
  std::vector<PrintRow> rows = madeUpRows(120);
  // Chart text is data: markup characters print as themselves.
  rows[2].artist = "Brace {\\b yourself}";
  ChartPrint chart(settingsTable(2), printInfo());
  const KIVINT sheets = printChart(chart, rows);
  ASSERT_GT(sheets, 1);
  const std::string pdf = (dir_ / "chart.pdf").string();
  ASSERT_EQ(pdftest::pageCount(pdf), sheets);
  for (KIVINT sheet = 1; sheet <= sheets; ++sheet) {
    const std::string text = pdftest::text(pdf, sheet);
    // " +" accepts however many spaces pdftotext's layout mode puts between the columns.
    EXPECT_TRUE(std::regex_search(text, std::regex("Pos +Wks +Peak +Artist +Album"))) << "sheet " << sheet << ":\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("No\\. +On +Pos +Name +Title"))) << "sheet " << sheet << ":\n" << text.substr(0, 600);
  }
  const std::string all = pdftest::text(pdf);
  for (int i : {1, 2, 60, 120}) {
    const PrintRow& r = rows[std::size_t(i - 1)];
    // \b at both ends keeps row 1 from matching inside 11 or 112. Only the artist's display text
    // is expected, not its =P link.
    const std::string line = "\\b" + std::to_string(i) + " +" + r.weeks + " +" + r.peak + " +Artist " + std::to_string(i) +
                             " +Album " + std::to_string(i) + "\\b";
    EXPECT_TRUE(std::regex_search(all, std::regex(line))) << "row " << i << " is not one level line";
  }
  // The backslash and braces are escaped for the regex; the sheet must show the stored characters
  // literally.
  EXPECT_TRUE(std::regex_search(all, std::regex("3 +[0-9]+ +[0-9]+ +Brace \\{\\\\b yourself\\} +Album 3")));
  EXPECT_TRUE(host_.alerts.empty());
}

TEST_F(ChartPrinting, AnEmptyChartPrintsItsHeadingsOnly) {
  if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  ChartPrint chart(settingsTable(1), printInfo());
  ASSERT_EQ(printing::startPrintJob(makeString("Layout")), 1);
  Value body = chart.Body({}, 2000, 1500);
  printing::abortPrintJob();
  ASSERT_EQ(asList(body)->count(), 5);
  // With no rows, a column's first page holds at most one line.
  for (KIVINT i = 0; i < 5; ++i) EXPECT_TRUE(lineTops(asList(body)->get(i), 0).size() <= 1);
}

}  // namespace
