#include <gtest/gtest.h>

#include "framework/forms/Focus.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

using Focus = FormsFixture;

// Recorders on a plain form over a dark background: a row of A, B and C, D under A, and three
// that never take the focus (disabled, hidden, no hot spot). Listed out of reading order.
constexpr const char* kPanel = R"((form ("Class" "RecordingForm") ("Name" "Panel") ("Background Image" "Dark")
  ("Resource Table" (table ("Control List" (list
    (control ("Class" "Recorder") ("Identifier" "D") ("Hot Spot" (rect 100 200 40 20)))
    (control ("Class" "Recorder") ("Identifier" "B") ("Hot Spot" (rect 200 100 40 20)) ("Label" "Bee"))
    (control ("Class" "Recorder") ("Identifier" "A") ("Hot Spot" (rect 100 100 40 20)) ("Track Result" false))
    (control ("Class" "Recorder") ("Identifier" "Off") ("Hot Spot" (rect 150 100 20 20)) ("Disabled" true))
    (control ("Class" "Recorder") ("Identifier" "Gone") ("Hot Spot" (rect 150 150 20 20)) ("Hidden" true))
    (control ("Class" "Recorder") ("Identifier" "Nowhere"))
    (control ("Class" "Recorder") ("Identifier" "C") ("Hot Spot" (rect 300 100 40 20)) ("Accessible Name" "Sea"))))))))";

constexpr gfx::Pixel kDark = 0x203040;
constexpr gfx::Pixel kRing = 0xE9A23B;

class FocusTest : public Focus {
 protected:
  void SetUp() override {
    Focus::SetUp();
    solidImage("Dark", 640, 480, kDark);
    form_ = read(kPanel);
    f_ = open(form_);
  }
  std::string focused() { return f_->activeControl().isNil() ? "none" : identifierOf(f_->activeControl()); }
  std::vector<std::string> keys(const std::vector<std::pair<KIVINT, KIVINT>>& presses) {
    std::vector<std::string> seen;
    for (auto [key, flags] : presses) {
      f_->keyDown(key, flags);
      seen.push_back(focused());
    }
    return seen;
  }
  Value form_;
  kivFormObject* f_ = nullptr;
};

TEST_F(FocusTest, TabVisitsReadingOrderBothWaysAndSkipsWhatCannotTakeTheFocus) {
  EXPECT_EQ(keys({{9, 0}, {9, 0}, {9, 0}, {9, 0}, {9, 0}}), (std::vector<std::string>{"A", "B", "C", "D", "A"}));
  EXPECT_EQ(keys({{9, KIV_FLAG_SHIFT}, {9, KIV_FLAG_SHIFT}}), (std::vector<std::string>{"D", "C"}));
  // Ctrl+Tab and Alt+Tab are not the form's.
  EXPECT_EQ(keys({{9, KIV_FLAG_CONTROL}}), (std::vector<std::string>{"C"}));
  std::vector<std::string> names;
  for (const Value& c : f_->focusOrder()) names.push_back(asControl(c)->accessibleName());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Bee", "Sea", "D"}));
}

TEST_F(FocusTest, TheRingShowsOnlyAfterTheKeyboardMovedTheFocusAndGoesOnAPress) {
  // A press gives the focus without a ring, as in a browser.
  f_->mouseDown(110, 110, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(focused(), "A");
  EXPECT_EQ(drawn(98, 98), kDark);
  f_->keyDown(9, 0);
  EXPECT_EQ(focused(), "B");
  // One pixel wide, two outside the hot spot, on the screen at once.
  EXPECT_EQ(drawn(198, 98), kRing);
  EXPECT_EQ(drawn(198, 110), kRing);
  EXPECT_EQ(drawn(199, 99), kDark);
  EXPECT_EQ(shown(198, 98), kRing);
  EXPECT_EQ(drawn(98, 98), kDark);
  // A press on nothing takes the ring away and puts back what it covered; the focus stays.
  f_->mouseDown(600, 400, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(drawn(198, 98), kDark);
  EXPECT_EQ(shown(198, 98), kDark);
  EXPECT_EQ(focused(), "B");
  EXPECT_FALSE(f_->focusShown());
}

TEST_F(FocusTest, ReturnAndSpacePressAndTheArrowsMoveOnlyWhileTheFocusIsShown) {
  f_->mouseDown(110, 110, KIV_FLAG_BUTTON, 1);
  takeCalls();
  // Focus given by the pointer: Space and the arrows are left alone.
  f_->keyDown(' ', 0);
  f_->keyDown(KIV_KEY_RIGHT, 0);
  EXPECT_EQ(focused(), "A");
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "chosen A"), 0);
  f_->keyDown(9, KIV_FLAG_SHIFT);
  f_->keyDown(9, 0);
  ASSERT_EQ(focused(), "A");
  // Right keeps to the row (B), although D below is as near; Down leads to D; Up back to A.
  EXPECT_EQ(keys({{KIV_KEY_RIGHT, 0}, {KIV_KEY_RIGHT, 0}, {KIV_KEY_RIGHT, 0}}), (std::vector<std::string>{"B", "C", "C"}));
  EXPECT_EQ(keys({{KIV_KEY_LEFT, 0}, {KIV_KEY_LEFT, 0}, {KIV_KEY_DOWN, 0}, {KIV_KEY_UP, 0}}),
            (std::vector<std::string>{"B", "A", "D", "A"}));
  takeCalls();
  // Space is a press (the recorder leaves it to the form); Return the recorder takes itself.
  f_->keyDown(' ', 0);
  f_->keyDown(13, 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A key 32", "chosen A", "A key 13", "chosen A"}));
}

TEST_F(FocusTest, ArrowsFindTheNearestControlThatWay) {
  struct Case {
    int dx, dy;
    const char* expected;
  } cases[] = {{1, 0, "Row"}, {-1, 0, "none"}, {0, 1, "Below"}, {0, -1, "Above"}};
  Value row = read(R"((control ("Identifier" "Row") ("Hot Spot" (rect 200 100 20 20))))");
  Value far = read(R"((control ("Identifier" "Far") ("Hot Spot" (rect 130 160 20 20))))");
  Value below = read(R"((control ("Identifier" "Below") ("Hot Spot" (rect 100 160 20 20))))");
  Value above = read(R"((control ("Identifier" "Above") ("Hot Spot" (rect 110 20 20 20))))");
  const std::vector<Value> all{row, far, below, above};
  for (const Case& c : cases) {
    Value next = forms::neighbourToward(all, gfx::IntRect{100, 100, 20, 20}, c.dx, c.dy);
    EXPECT_EQ(next.isNil() ? "none" : identifierOf(next), c.expected) << c.dx << "," << c.dy;
  }
}

}  // namespace
}  // namespace formtest
