#include <gtest/gtest.h>

#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "guide/controls/ListViewer.h"
#include "tests/guide/controls/ControlsFixture.h"

namespace formtest {
namespace {

class ListViewers : public ControlsFixture {
 protected:
  // A viewer "L" at (100, 100), 200 by 100, with `extra` properties and `rows` rows "Row 0"...
  kivListViewer* viewer(int rows, const std::string& extra = "") {
    openForm(R"((control ("Class" "kivListViewer") ("Identifier" "L") ("Hot Spot" (rect 100 100 200 100))
        ("Scroller Width" 12) ("Background Color" 16777215) )" + extra + "))");
    kivListViewer* v = kivListViewerPointer(control(form_, "L"));
    Value list = makeList(4, 100);
    for (int i = 0; i < rows; ++i) asList(list)->append(makeString("Row " + std::to_string(i)));
    v->putProperty(makeString("List"), list);
    return v;
  }
  kivListViewer* viewerOf(const std::vector<std::string>& items, const std::string& extra = "") {
    kivListViewer* v = viewer(0, extra);
    Value list = makeList(4, 100);
    for (const std::string& s : items) asList(list)->append(makeString(s));
    v->putProperty(makeString("List"), list);
    return v;
  }
  std::vector<KIVINT> selected(kivListViewer* v) {
    std::vector<KIVINT> rows;
    for (KIVINT i = 0; i < v->itemCount(); ++i)
      if (v->isSelected(i)) rows.push_back(i);
    return rows;
  }
  // The middle of a visible row.
  int rowY(kivListViewer* v, KIVINT row) { return 100 + (row - v->topIndex()) * v->lineHeight() + v->lineHeight() / 2; }
};

TEST_F(ListViewers, AnEmptyListCannotBeActivatedAndIgnoresKeysAndPresses) {
  kivListViewer* v = viewer(0);
  EXPECT_FALSE(v->canActivate());
  EXPECT_FALSE(isTrue(v->getProperty(makeString("canActivate"))));
  EXPECT_EQ(v->key(KIV_KEY_DOWN, 0), 0);
  EXPECT_EQ(v->key('R', 0), 0);
  click(150, 120);
  EXPECT_EQ(v->currentIndex(), -1);
  EXPECT_EQ(kivIntValue(v->getProperty(makeString("ItemCount"))), 0);
  EXPECT_TRUE(v->getProperty(makeString("Selected Item")).isNil());
}

TEST_F(ListViewers, KeysMoveTheSelectionAndStopAtTheEnds) {
  kivListViewer* v = viewer(100);
  const KIVINT page = v->visibleRows();
  ASSERT_GT(page, 2);
  struct Step {
    KIVINT key;
    KIVINT current;
    KIVINT top;
  } steps[] = {
      {KIV_KEY_END, 99, 100 - page},
      {KIV_KEY_DOWN, 99, 100 - page},  // at the end it stays
      {KIV_KEY_HOME, 0, 0},
      {KIV_KEY_UP, 0, 0},              // at the start it stays
      {KIV_KEY_PAGE_DOWN, 0, page},    // the view pages, the selection stays
      {KIV_KEY_PAGE_UP, 0, 0},
  };
  v->selectIndex(0, false, false);
  for (const Step& s : steps) {
    v->key(s.key, 0);
    EXPECT_EQ(v->currentIndex(), s.current) << s.key;
    EXPECT_EQ(v->topIndex(), s.top) << s.key;
    EXPECT_EQ(selected(v), std::vector<KIVINT>{s.current}) << s.key;
  }
  // Return reports only with a selection; a handled key reports only with "Selection Action".
  EXPECT_EQ(v->key(13, 0), 1);
  EXPECT_EQ(v->key(KIV_KEY_DOWN, 0), 0);
}

TEST_F(ListViewers, ShiftExtendsFromTheAnchorWhichStays) {
  kivListViewer* v = viewer(10, R"(("Allow Multiple Selection" true))");
  click(150, rowY(v, 2));
  click(150, rowY(v, 5), KIV_FLAG_SHIFT);
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{2, 3, 4, 5}));
  click(150, rowY(v, 0), KIV_FLAG_SHIFT);
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{0, 1, 2}));
  // From the keyboard: Shift+Down extends from the anchor.
  v->selectIndex(4, false, false);
  v->key(KIV_KEY_DOWN, KIV_FLAG_SHIFT);
  v->key(KIV_KEY_DOWN, KIV_FLAG_SHIFT);
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{4, 5, 6}));
  v->key(KIV_KEY_HOME, KIV_FLAG_SHIFT);
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{0, 1, 2, 3, 4}));
}

TEST_F(ListViewers, ControlClickTogglesAndDeselectionEmptiesTheSelection) {
  kivListViewer* v = viewer(10, R"(("Allow Multiple Selection" true))");
  click(150, rowY(v, 1));
  click(150, rowY(v, 3), KIV_FLAG_CONTROL);
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{1, 3}));
  click(150, rowY(v, 1), KIV_FLAG_CONTROL);  // the current row
  EXPECT_EQ(selected(v), (std::vector<KIVINT>{3}));
  EXPECT_EQ(v->currentIndex(), -1);

  kivListViewer* d = viewer(10, R"(("Allow Deselection" true))");
  click(150, rowY(d, 2));
  click(150, rowY(d, 2));
  EXPECT_TRUE(selected(d).empty());
  EXPECT_EQ(d->currentIndex(), -1);
}

TEST_F(ListViewers, ADoubleClickReportsWithoutSelectionActionAndASingleClickDoesNot) {
  kivListViewer* v = viewer(10);
  click(150, rowY(v, 1));
  EXPECT_TRUE(chosen().empty());
  click(150, rowY(v, 1), 0, 2);
  EXPECT_EQ(chosen(), std::vector<std::string>{"L"});
  // A press below the last row selects the last row.
  kivListViewer* few = viewer(2);
  click(150, 195);
  EXPECT_EQ(few->currentIndex(), 1);
}

TEST_F(ListViewers, TypeAheadIsBlindToCaseAndAccents) {
  kivListViewer* v = viewerOf({"apple", "\xC9mile", "Banana", "eagle", "Echo"});
  form()->setControlActive(control(form_, "L"), true);
  type("e");
  EXPECT_EQ(v->currentIndex(), 1);  // "Émile"
  type("a");
  EXPECT_EQ(v->currentIndex(), 3);  // "ea": "eagle"
  platform_->manualClock()->advance(1500);
  type("E");
  EXPECT_EQ(v->currentIndex(), 4);  // a new search from the row after the current one: "Echo"
  type("e");
  EXPECT_EQ(v->currentIndex(), 1);  // the same letter again steps on, round to the start
  platform_->manualClock()->advance(1500);
  type("z");
  EXPECT_EQ(v->currentIndex(), 1);  // nothing begins with it: the selection stays
}

TEST_F(ListViewers, TheWheelScrollsWithinTheList) {
  kivListViewer* v = viewer(100);
  EXPECT_TRUE(v->wheel(2));
  EXPECT_EQ(v->topIndex(), 6);
  form()->mouseWheel(150, 150, -5, 0);
  EXPECT_EQ(v->topIndex(), 0);
  form()->mouseWheel(150, 150, 1000, 0);
  EXPECT_EQ(v->topIndex(), 100 - v->visibleRows());
}

TEST_F(ListViewers, TheScrollBarPagesAndANewHotSpotMovesIt) {
  kivListViewer* v = viewer(100);
  // A press in the bar column below the knob pages down once.
  click(295, 190);
  EXPECT_EQ(v->topIndex(), v->visibleRows());
  EXPECT_EQ(v->currentIndex(), -1);
  const gfx::IntRect before = forms::regionBox(v->property("ScrollBar Rect"));
  EXPECT_EQ(before.x, 288);
  v->putProperty(makeString("Hot Spot"), read("(rect 50 50 100 100)"));
  v->draw();
  EXPECT_EQ(forms::regionBox(v->property("ScrollBar Rect")).x, 138);
}

// A list whose resource gives no pictures and no width for its bar still shows one, drawn inside
// its hot spot, as soon as it holds more rows than it shows; its arrows step a row.
TEST_F(ListViewers, AListWithoutScrollBarPicturesDrawsABarWhenItHoldsMoreRowsThanItShows) {
  for (const int rows : {3, 100}) {
    SCOPED_TRACE(rows);
    openForm(R"((control ("Class" "kivListViewer") ("Identifier" "L") ("Hot Spot" (rect 100 100 200 100))
        ("Background Color" 16777215)))");
    kivListViewer* v = kivListViewerPointer(control(form_, "L"));
    Value list = makeList(4, 100);
    for (int i = 0; i < rows; ++i) asList(list)->append(makeString("Row " + std::to_string(i)));
    v->putProperty(makeString("List"), list);
    v->draw();
    const bool scrolls = rows > v->visibleRows();
    ASSERT_EQ(scrolls, rows == 100);
    // The column at the right: up arrow (284, 100), groove and knob from y 116, down arrow at 184.
    EXPECT_EQ(drawn(291, 120), scrolls ? 0x4F5663u : 0xFFFFFFu);  // the knob, at the top
    EXPECT_EQ(drawn(291, 170), scrolls ? 0x262C37u : 0xFFFFFFu);  // the groove below it
    EXPECT_EQ(drawn(300, 150), kBack);                              // nothing outside the hot spot
    if (!scrolls) continue;
    click(292, 192);
    EXPECT_EQ(v->topIndex(), 1);
    EXPECT_EQ(v->currentIndex(), -1);
    click(292, 106);
    EXPECT_EQ(v->topIndex(), 0);
    // At the end of the list the knob sits at the bottom of the groove.
    v->scrollTo(100);
    v->draw();
    EXPECT_EQ(drawn(291, 120), 0x262C37u);
    EXPECT_EQ(drawn(291, 180), 0x4F5663u);
  }
}

TEST_F(ListViewers, ActionsFindSelectAllNoneAndSetListQuietly) {
  kivListViewer* v = viewer(5, R"(("Allow Multiple Selection" true) ("Allow Empty Selection" true))");
  EXPECT_EQ(kivIntValue(kivPerform(control(form_, "L"), "Find String", makeString("ROW 3"))), 3);
  EXPECT_EQ(kivIntValue(kivPerform(control(form_, "L"), "Find String", makeString("Row 9"))), -1);
  kivPerform(control(form_, "L"), "Select All");
  EXPECT_EQ(selected(v).size(), 5u);
  kivPerform(control(form_, "L"), "Select None");
  EXPECT_TRUE(selected(v).empty());
  EXPECT_EQ(v->currentIndex(), -1);
  const gfx::Pixel before = drawn(150, 105);
  kivPerform(control(form_, "L"), "Set List But Don't Redraw", read(R"((list "x" "y"))"));
  EXPECT_EQ(v->itemCount(), 2);
  EXPECT_EQ(drawn(150, 105), before);
}

TEST_F(ListViewers, TheFocusRingShowsWhileActive) {
  kivListViewer* v = viewer(5);
  form()->setControlActive(control(form_, "L"), true);
  EXPECT_EQ(drawn(99, 150), 0xE9A23Bu);
  form()->setControlActive(control(form_, "L"), false);
  EXPECT_EQ(drawn(99, 150), kBack);
  (void)v;
}

}  // namespace
}  // namespace formtest
