// The chart screen on the demo disc the build made (year charts 1980 to 1992, weekly charts of
// twenty from 1993 to 1997): the guide started headless with its database open and the screen
// opened by navigation, as the contents screen opens it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/charts/QKChartForm.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"

namespace fs = std::filesystem;
using charts::ChartDate;

namespace {

class ChartForm : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string disc = std::string(ORVELL_BINARY_DIR) + "/disc";
    if (!fs::exists(disc + "/media/data/qkchart.dat")) GTEST_SKIP() << "no demo disc with charts at " << disc;
    scratch_ = (fs::temp_directory_path() / ("orvell-chart-form-" + std::to_string(::getpid()))).string();
    guide_ = std::make_unique<HeadlessGuide>(HeadlessGuide::Options{disc, scratch_, ProgramDescription{}});
    app_ = &guide_->app();
    platform_ = &guide_->platform();
  }
  void TearDown() override {
    if (!app_) return;
    guide_.reset();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

  QKChartForm* open(const Value& data) {
    goToForm(makeString("QKChartForm"), data);
    return dynamic_cast<QKChartForm*>(currentFormObject());
  }
  static Value state(const Value& date, const Value& index = kivNil) {
    Value t = makeTable();
    asTable(t)->put("Date", date);
    if (!index.isNil()) asTable(t)->put("DisplayIndex", index);
    return t;
  }
  // A message dialog waits for the user: Escape, queued before it opens, answers it.
  static void answerNextMessage() {
    kivEvent escape;
    escape.kind = KIV_EVENT_KEY;
    escape.data = 27;
    postEvent(escape);
  }
  static bool enabled(const char* name) {
    kivControlObject* c = asControl(forms::findResourceQuietly(name));
    return c && c->isEnabled();
  }

  std::unique_ptr<HeadlessGuide> guide_;
  GuideApplication* app_ = nullptr;
  platform::Platform* platform_ = nullptr;
  std::string scratch_;
};

TEST_F(ChartForm, OpensOnTheFirstChartAYearChart) {
  QKChartForm* form = open(kivNil);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->initialized());
  EXPECT_EQ(form->kind(), QKChartForm::Kind::year);
  EXPECT_EQ(form->currentDate(), ChartDate::yearChart(1980));
  EXPECT_EQ(form->rows().size(), 20u);
  EXPECT_FALSE(enabled("Previous Record Button"));
  EXPECT_TRUE(enabled("Next Record Button"));
  // A year chart has neither month nor day to choose.
  EXPECT_FALSE(enabled("MonthCombo"));
  EXPECT_FALSE(enabled("DayCombo"));
  EXPECT_FALSE(enabled("Go Button"));
  // Twenty rows do not fit: the screen shows fewer and scrolls.
  EXPECT_LT(form->rowsPerPage(), 20);
}

TEST_F(ChartForm, TheLatestChartHasNoNext) {
  QKChartForm* form = open(state(makeDate(1997, 12, 31)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->currentDate().year, 1997);
  EXPECT_EQ(form->currentDate().month, 12);
  EXPECT_TRUE(enabled("Previous Record Button"));
  EXPECT_FALSE(enabled("Next Record Button"));
}

TEST_F(ChartForm, ADateBetweenChartsShowsTheChartInForceAndSaysSo) {
  QKChartForm* form = open(state(makeDate(1994, 3, 5)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->kind(), QKChartForm::Kind::weekly);
  EXPECT_EQ(form->currentDate(), (ChartDate{1994, 3, 2}));
  EXPECT_NE(form->note().find("March 5, 1994"), std::string::npos) << form->note();
  EXPECT_NE(form->note().find("March 2, 1994"), std::string::npos) << form->note();
  // The history keeps the chart shown, not the date asked for.
  Value kept = form->historyState();
  EXPECT_EQ(ChartDate::fromValue(asTable(kept)->get("Date")), (ChartDate{1994, 3, 2}));
  // A chart of that very date says nothing more.
  form = open(state(makeDate(1994, 3, 9)));
  EXPECT_TRUE(form->note().empty()) << form->note();
}

TEST_F(ChartForm, DatesOutsideTheChartsSaySoAndShowTheNearestEnd) {
  answerNextMessage();
  QKChartForm* form = open(state(makeDate(2001, 5, 1)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->currentDate().year, 1997);
  EXPECT_FALSE(enabled("Next Record Button"));
  EXPECT_NE(form->note().find("last"), std::string::npos) << form->note();
  answerNextMessage();
  form = open(state(makeString("1970")));
  EXPECT_EQ(form->currentDate(), ChartDate::yearChart(1980));
}

TEST_F(ChartForm, AWeeklyDateOfAYearChartYearShowsThatYearsChart) {
  QKChartForm* form = open(state(makeDate(1985, 6, 1)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->currentDate(), ChartDate::yearChart(1985));
  EXPECT_EQ(form->kind(), QKChartForm::Kind::year);
}

TEST_F(ChartForm, DisplayIndexFromTheStateIsKeptWithinTheChart) {
  // No "DisplayIndex": the first row.
  QKChartForm* form = open(state(makeDate(1994, 3, 9)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->displayIndex(), 0);
  form = open(state(makeDate(1994, 3, 9), makeInt(3)));
  EXPECT_EQ(form->displayIndex(), 3);
  // Beyond the last page the index stops at the last full page.
  const KIVINT lastPage = 20 - form->rowsPerPage();
  form = open(state(makeDate(1994, 3, 9), makeInt(150)));
  EXPECT_EQ(form->displayIndex(), lastPage);
  // Scrolling down on the last page leaves the rows where they are.
  form->onScrollDown();
  EXPECT_EQ(form->displayIndex(), lastPage);
  // An index outside 0 to 200 is refused and the old one kept.
  EXPECT_FALSE(form->setDisplayIndex(201));
  EXPECT_FALSE(form->setDisplayIndex(-1));
  EXPECT_EQ(form->displayIndex(), lastPage);
  form->onScrollUp();
  EXPECT_EQ(form->displayIndex(), lastPage - 1);
}

TEST_F(ChartForm, SteppingRecordsTheChartLeftWithItsScrollInTheHistory) {
  QKChartForm* form = open(state(makeDate(1994, 3, 2)));
  ASSERT_NE(form, nullptr);
  form->onScrollDown();
  form->onScrollDown();
  const KIVINT entries = historyLength();
  form->onNextChart();
  EXPECT_EQ(form->currentDate(), (ChartDate{1994, 3, 9}));
  EXPECT_EQ(form->displayIndex(), 0);
  EXPECT_EQ(historyLength(), entries + 1);
  Value entry = historyEntry(historyIndex() - 1);
  kivList* left = asList(entry);
  ASSERT_NE(left, nullptr);
  kivTableObject* leftState = asTable(left->get(1));
  ASSERT_NE(leftState, nullptr);
  EXPECT_EQ(ChartDate::fromValue(leftState->get("Date")), (ChartDate{1994, 3, 2}));
  EXPECT_EQ(leftState->get("DisplayIndex").asInt(), 2);
  goBack();
  form = dynamic_cast<QKChartForm*>(currentFormObject());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->currentDate(), (ChartDate{1994, 3, 2}));
  EXPECT_EQ(form->displayIndex(), 2);
}

TEST_F(ChartForm, LinksOnlyForNamesInTheCatalogue) {
  QKChartForm* form = open(state(makeDate(1994, 3, 9)));
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->links().size(), form->rows().size());
  for (std::size_t i = 0; i < form->rows().size(); ++i) {
    const charts::ChartRow& row = form->rows()[i];
    EXPECT_EQ(form->links()[i].artist, row.artist.linked()) << row.artist.text;
    EXPECT_EQ(form->links()[i].album, row.album.linked()) << row.album.text;
  }
  // Row 16 of that chart is an invented record: plain text on both sides.
  EXPECT_EQ(form->rows()[15].artist.text, "Wilhelmina Sunderby");
  EXPECT_FALSE(form->links()[15].artist);
  EXPECT_FALSE(form->links()[15].album);
}

}  // namespace
