#include "guide/charts/ChartData.h"

#include <gtest/gtest.h>

#include "discformat/Database.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tests/guide/data/CatalogueFixture.h"

using charts::ChartDate;
using charts::Found;

namespace {

// Year charts for 1982 and 1983, then weekly charts with a gap in February 1984 and a week
// across the leap day of 1988. Written out of order: the disc holds them by date.
constexpr const char* kCharts = R"((list
 (table ("DATE" "1984-01-14") ("HITS" (list (table ("A_ID" 101) ("WEEKS" 2) ("LASTWEEK" 1) ("PEAK" 1)))))
 (table ("DATE" "1983") ("HITS" (list (table ("A_ID" 100) ("WEEKS" 30) ("PEAK" 2)))))
 (table ("DATE" "1982") ("HITS" (list (table ("A_ID" 100) ("WEEKS" 12) ("PEAK" 1)))))
 (table ("DATE" "1984-01-07")
        ("HITS" (list (table ("A_ID" 101) ("WEEKS" 1) ("PEAK" 1))
                      (table ("P_ID" 13) ("ALBUM" "Live Somewhere") ("WEEKS" 4) ("LASTWEEK" 3) ("PEAK" 2))
                      (table ("ARTIST" "Unknown Band") ("ALBUM" "Some Album")))))
 (table ("DATE" "1984-03-03") ("HITS" (list (table ("A_ID" 102) ("WEEKS" 1) ("PEAK" 5)))))
 (table ("DATE" "1988-02-27") ("HITS" (list (table ("A_ID" 102) ("WEEKS" 9) ("PEAK" 3)))))
 (table ("DATE" "1988-03-05") ("HITS" (list (table ("A_ID" 102) ("WEEKS" 10) ("PEAK" 3)))))))";

class ChartDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchDirectory("charts");
    copySmallCatalogue(*scratch_ / "src");
    writeFile(*scratch_ / "src/catalogue/charts.lst", kCharts);
    BuildResult built = buildDisc(*scratch_ / "src", *scratch_ / "disc");
    ASSERT_TRUE(built.ok) << built.all();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    value_ = openDiscDatabase(*scratch_ / "disc", &presenter_);
    ASSERT_NE(asDatabase(value_), nullptr);
  }

  charts::ChartData data() { return charts::ChartData(asDatabase(value_)); }

  static ScratchDirectory* scratch_;
  RecordingPresenter presenter_;
  Value value_;
};

ScratchDirectory* ChartDataTest::scratch_ = nullptr;

TEST(ChartDate, ReadsEveryFormAndRefusesTheRest) {
  struct Case {
    Value value;
    ChartDate expected;
  };
  Value table = makeTable();
  asTable(table)->put("Year", makeInt(1990));
  asTable(table)->put("Month", makeInt(3));
  asTable(table)->put("Day", makeInt(7));
  const Case cases[] = {
      {makeString("1975"), {1975, 0, 0}},
      {makeString("030790"), {1990, 3, 7}},
      {makeString("1990-03-07"), {1990, 3, 7}},
      {makeString("1990 03 07"), {1990, 3, 7}},
      {makeString("1975 00 00"), {1975, 0, 0}},
      {makeDate(1990, 3, 7), {1990, 3, 7}},
      {makeDate(1975), {1975, 0, 0}},
      {table, {1990, 3, 7}},
      // Letters where digits belong, other lengths and other types make an empty date.
      {makeString("19x5"), {}},
      {makeString("1990-0a-07"), {}},
      {makeString("19900307"), {}},
      {makeString(""), {}},
      {makeInt(1990), {}},
      {kivNil, {}},
  };
  for (const Case& c : cases) {
    const ChartDate d = ChartDate::fromValue(c.value);
    EXPECT_EQ(d, c.expected) << "for " << (isString(c.value) ? std::string(stringView(c.value)) : "a non-text value");
  }
}

TEST(ChartDate, TextForms) {
  const ChartDate march{1990, 3, 7};
  EXPECT_EQ(march.key(), "030790");
  EXPECT_EQ(march.monthKey(), "0390");
  EXPECT_EQ(march.displayText(), "March 7, 1990");
  EXPECT_EQ(ChartDate::yearChart(1975).key(), "000075");
  EXPECT_EQ(ChartDate::yearChart(1975).displayText(), "The Year of 1975");
  // From 2000 the year part has three digits, as the disc's index writes it.
  EXPECT_EQ((ChartDate{2001, 12, 31}).key(), "1231101");
  EXPECT_EQ((ChartDate{2001, 12, 31}).monthKey(), "1201");
  // A date round-trips through its framework value, which the history keeps.
  EXPECT_EQ(ChartDate::fromValue(march.toValue()), march);
  EXPECT_EQ(ChartDate::fromValue(ChartDate::yearChart(1975).toValue()), ChartDate::yearChart(1975));
}

TEST(ChartDate, Validity) {
  EXPECT_TRUE(ChartDate::yearChart(1955).valid());
  EXPECT_TRUE(ChartDate::yearChart(2100).valid());
  EXPECT_FALSE(ChartDate::yearChart(1954).valid());
  EXPECT_FALSE(ChartDate::yearChart(2101).valid());
  EXPECT_TRUE((ChartDate{1990, 12, 31}).valid());
  EXPECT_FALSE((ChartDate{1990, 13, 1}).valid());
  EXPECT_FALSE((ChartDate{1990, 1, 32}).valid());
  EXPECT_FALSE(ChartDate{}.valid());
}

TEST(ChartCell, LinkedAndPlainNames) {
  const charts::ChartCell linked = charts::ChartCell::fromValue(makeString("=The Wall=A101"));
  EXPECT_EQ(linked.text, "The Wall");
  EXPECT_EQ(linked.link, "A101");
  const charts::ChartCell plain = charts::ChartCell::fromValue(makeString("Unknown Band"));
  EXPECT_EQ(plain.text, "Unknown Band");
  EXPECT_FALSE(plain.linked());
  // A code that is not a letter and a number leads nowhere: the name shows as plain text.
  EXPECT_FALSE(charts::ChartCell::fromValue(makeString("=Odd=P")).linked());
  EXPECT_FALSE(charts::ChartCell::fromValue(makeString("=Odd=Pxx")).linked());
  EXPECT_EQ(charts::ChartCell::fromValue(makeString("=Half")).text, "Half");
  EXPECT_FALSE(charts::ChartCell::fromValue(makeInt(3)).linked());
}

TEST_F(ChartDataTest, FirstAndLastChartsAndTheWeeklyYears) {
  charts::ChartData d = data();
  ASSERT_EQ(d.count(), 7);
  EXPECT_EQ(d.dateOf(0), ChartDate::yearChart(1982));
  EXPECT_EQ(d.dateOf(1), ChartDate::yearChart(1983));
  EXPECT_EQ(d.dateOf(2), (ChartDate{1984, 1, 7}));
  EXPECT_EQ(d.dateOf(6), (ChartDate{1988, 3, 5}));
  EXPECT_TRUE(d.dateOf(7).empty());
  EXPECT_TRUE(d.dateOf(-1).empty());
  EXPECT_EQ(d.firstWeeklyYear(), 1984);
  EXPECT_EQ(d.recordOf(ChartDate::yearChart(1983)), 1);
  EXPECT_EQ(d.recordOf(ChartDate{1988, 3, 5}), 6);
  EXPECT_EQ(d.recordOf(ChartDate{1988, 3, 6}), -1);
  EXPECT_EQ(d.daysOf(1984, 1), (std::vector<std::string>{"07", "14"}));
  EXPECT_TRUE(d.daysOf(1984, 2).empty());
  EXPECT_TRUE(d.daysOf(1983, 1).empty());
}

TEST_F(ChartDataTest, TheChartInForceOnAnyDate) {
  charts::ChartData d = data();
  struct Case {
    ChartDate date;
    Found found;
    KIVINT record;
  };
  const Case cases[] = {
      {ChartDate::yearChart(1982), Found::exact, 0},
      {ChartDate::yearChart(1983), Found::exact, 1},
      {{1984, 1, 7}, Found::exact, 2},
      // Between two weekly charts: the earlier one is in force for its week.
      {{1984, 1, 10}, Found::inForce, 2},
      {{1984, 1, 20}, Found::inForce, 3},
      // A month without charts: the week of the last one has run out.
      {{1984, 2, 10}, Found::none, -1},
      // The leap day lies in the week of the 27th of February 1988.
      {{1988, 2, 29}, Found::inForce, 5},
      {{1988, 3, 11}, Found::inForce, 6},
      {{1988, 3, 12}, Found::afterLast, 6},
      {{2001, 6, 1}, Found::afterLast, 6},
      {ChartDate::yearChart(1981), Found::beforeFirst, 0},
      {{1970, 5, 5}, Found::beforeFirst, 0},
      // A year with weekly charts asked for as a year: its first chart.
      {ChartDate::yearChart(1984), Found::inForce, 2},
      {ChartDate::yearChart(1988), Found::inForce, 5},
      // Years between the charts have none.
      {ChartDate::yearChart(1986), Found::none, -1},
      // Before the first weekly chart, a year chart covers only its own year.
      {{1984, 1, 2}, Found::none, -1},
      {{1983, 7, 1}, Found::inForce, 1},
  };
  for (const Case& c : cases) {
    const charts::ChartLookup found = d.chartFor(c.date);
    EXPECT_EQ(found.found, c.found) << c.date.comboText();
    EXPECT_EQ(found.record, c.record) << c.date.comboText();
  }
}

TEST_F(ChartDataTest, RowsKeepTheirLinksOrPlainText) {
  const std::vector<charts::ChartRow> rows = data().rows(2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[0].album.text, "The Wall");
  EXPECT_EQ(rows[0].album.link, "A101");
  EXPECT_EQ(rows[0].artist.link, "P10");
  EXPECT_EQ(rows[1].position, 2);
  EXPECT_EQ(rows[1].artist.link, "P13");
  EXPECT_FALSE(rows[1].album.linked());
  EXPECT_EQ(rows[1].album.text, "Live Somewhere");
  EXPECT_EQ(rows[1].weeks, 4);
  EXPECT_EQ(rows[1].lastWeek, 3);
  EXPECT_EQ(rows[1].peak, 2);
  EXPECT_FALSE(rows[2].artist.linked());
  EXPECT_FALSE(rows[2].album.linked());
  EXPECT_EQ(rows[2].artist.text, "Unknown Band");
  EXPECT_TRUE(data().rows(99).empty());
}

}  // namespace
