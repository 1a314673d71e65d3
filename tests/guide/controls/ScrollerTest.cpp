#include "guide/controls/Scroller.h"

#include <gtest/gtest.h>

#include "framework/forms/Perform.h"
#include "guide/controls/GuideControls.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

// A form that logs each value the scroller has when it is chosen, with the time since the press.
class ScrollingForm : public kivFormObject {
 public:
  using kivFormObject::kivFormObject;
  Value className() const override { return makeString("ScrollingForm"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new ScrollingForm(data)); }
  void controlChosen(const Value& control) override {
    calls().push_back(std::to_string(kivIntValue(kivGet(control, makeString("Value")))) + " @" +
                      std::to_string(kivNow() - pressedAt));
  }
  static inline std::uint32_t pressedAt = 0;
};

constexpr gfx::Pixel kBack = 0x202020;
constexpr gfx::Pixel kKnob = 0x3060C0;
constexpr gfx::Pixel kKnobDown = 0xE0A030;
constexpr gfx::Pixel kArrow = 0x40A040;
constexpr gfx::Pixel kArrowDown = 0xA04040;

// The scroller "S": hot spot (600, 40) 16 by 200, arrows 16 high, knob 20 high, range 0 to 100.
class Scrollers : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    registerGuideControls();
    registerClass(new ScrollingForm(makeTable()));
    solidImage("Back", 640, 480, kBack);
    solidImage("Knob", 16, 20, kKnob);
    solidImage("KnobDown", 16, 20, kKnobDown);
    solidImage("Arrow", 16, 16, kArrow);
    solidImage("ArrowDown", 16, 16, kArrowDown);
  }

  Scroller* openScroller(const std::string& extra = "", KIVINT max = 100) {
    form_ = read(R"((form ("Class" "ScrollingForm") ("Background Image" "Back")
        ("Resource Table" (table ("Control List" (list
          (control ("Class" "Scroller") ("Identifier" "S") ("Hot Spot" (rect 600 40 16 200))
            ("ButtonHeight" 16) ("KnobHeight" 20) ("PageInc" 10) )" +
                 extra + "))))))");
    open(form_);
    scroller_ = control(form_, "S");
    kivPerform(scroller_, "SetMax", makeInt(max));
    takeCalls();
    return scroller();
  }
  Scroller* scroller() { return dynamic_cast<Scroller*>(asControl(scroller_)); }

  // A press at (x, y) now, with the pointer records `then` fed at their times after it.
  void press(int x, int y, const std::vector<std::tuple<std::uint32_t, platform::InputKind, int, int>>& then) {
    TimedInput& input = timedInput();
    const std::uint32_t start = kivNow();
    ScrollingForm::pressedAt = start;
    input.pointer(start, platform::InputKind::pointerDown, x, y);
    for (auto [at, kind, px, py] : then) input.pointer(start + at, kind, px, py);
    nextEvent(KIV_EVENT_BUTTON_DOWN, -1);
    asFormObject(form_)->mouseDown(x, y, KIV_FLAG_BUTTON, 1);
    EXPECT_TRUE(input.done());
  }

  Value form_;
  Value scroller_;
};

TEST_F(Scrollers, ActionsKeepTheValueInItsRange) {
  struct Case {
    const char* action;
    Value data;
    bool applied;
    KIVINT value, min, max;
  };
  openScroller();
  kivPerform(scroller_, "SetValue", makeInt(95));
  const Case cases[] = {
      {"PageDown", kivNil, true, 100, 0, 100},  // near the end: stops at the maximum
      {"ScrollDown", kivNil, true, 100, 0, 100},
      {"SetMax", makeInt(60), true, 60, 0, 60},  // below the value: the value comes down
      {"PageUp", kivNil, true, 50, 0, 60},
      {"ScrollUp", kivNil, true, 49, 0, 60},
      {"SetValue", makeString("10"), false, 49, 0, 60},  // not an integer: nothing
      {"SetMin", makeFloat(3.0f), false, 49, 0, 60},
      {"SetValue", makeInt(-5), true, 0, 0, 60},
      {"SetMin", makeInt(20), true, 20, 20, 60},
      {"SetPageInc", makeInt(100), true, 20, 20, 60},
      {"PageDown", kivNil, true, 60, 20, 60},
      {"Unknown", kivNil, false, 60, 20, 60},
  };
  for (const Case& c : cases) {
    const Value result = kivPerform(scroller_, c.action, c.data);
    EXPECT_EQ(isTrue(result), c.applied) << c.action;
    EXPECT_EQ(kivGet(scroller_, makeString("Value")).asInt(), c.value) << c.action;
    EXPECT_EQ(kivGet(scroller_, makeString("Min")).asInt(), c.min) << c.action;
    EXPECT_EQ(kivGet(scroller_, makeString("Max")).asInt(), c.max) << c.action;
  }
}

TEST_F(Scrollers, MissingKeysAreReportedWhenTheFormIsBuilt) {
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {R"(("ButtonHeight" 10) ("KnobHeight" 10))", "You must specify Hot Spot in the table file."},
      {R"(("Hot Spot" (rect 0 0 10 100)) ("UpImage" "Arrow") ("KnobHeight" 10))",
       "You must specify either ButtonHeight or UpImage and DownImage in the table file."},
      {R"(("Hot Spot" (rect 0 0 10 100)) ("ButtonHeight" 10))",
       "You must specify either KnobHeight or KnobImage in the table file."},
      {R"(("Hot Spot" (rect 0 0 10 100)) ("UpImage" "Arrow") ("DownImage" "Arrow") ("KnobImage" "Knob"))", ""},
  };
  for (const Case& c : cases) {
    errors_.messages.clear();
    open(read(std::string(R"((form ("Resource Table" (table ("Control List" (list (control ("Class" "Scroller") )") +
              c.keys + "))))))"));
    EXPECT_EQ(errors_.messages.empty() ? "" : errors_.messages.front(), std::string(c.message)) << c.keys;
  }
}

TEST_F(Scrollers, TheKnobLiesWhereItsValueIs) {
  Scroller* s = openScroller();
  // Top of travel at the minimum, bottom at the maximum, and every value in between reads back
  // from where its knob is drawn.
  EXPECT_EQ(s->geometry().knob.y, 40 + 16);
  kivPerform(scroller_, "SetValue", makeInt(100));
  EXPECT_EQ(s->geometry().knob.y, 240 - 16 - 20);
  int last = 0;
  for (KIVINT v = 0; v <= 100; ++v) {
    s->setValue(v);
    const int top = s->geometry().knob.y;
    EXPECT_GE(top, last) << v;
    last = top;
  }
  // A range that does not start at 0 places the knob by the value's place within it.
  kivPerform(scroller_, "SetMax", makeInt(1100));
  kivPerform(scroller_, "SetMin", makeInt(1000));
  kivPerform(scroller_, "SetValue", makeInt(1050));
  const int middle = s->geometry().knob.y;
  EXPECT_NEAR(middle, 56 + (204 - 56) / 2, 1);
  // The knob is drawn there, with the offset kept from the arrows.
  openScroller(R"(("KnobImage" "Knob") ("KnobOffset" 3))");
  kivPerform(scroller_, "SetValue", makeInt(0));
  EXPECT_EQ(drawn(608, 40 + 16 + 3), kKnob);
  EXPECT_EQ(drawn(608, 40 + 16 + 2), kBack);
  kivPerform(scroller_, "SetValue", makeInt(100));
  EXPECT_EQ(drawn(608, 240 - 16 - 3 - 1), kKnob);
  EXPECT_EQ(drawn(608, 40 + 16 + 3), kBack);  // the old place was painted over
  EXPECT_EQ(shown(608, 240 - 16 - 3 - 1), kKnob);
}

TEST_F(Scrollers, AnArrowStepsAtOnceAndRepeatsWhileHeld) {
  using K = platform::InputKind;
  openScroller(R"(("UpImage" "Arrow") ("DownImage" "Arrow") ("DownHighlightImage" "ArrowDown"))");
  // A short click: one step, and the form follows it.
  press(608, 232, {{100, K::pointerUp, 608, 232}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"1 @0"}));
  EXPECT_EQ(drawn(608, 232), kArrow);
  // Held: the repeat starts after 250 ms, then a step every 50 ms.
  press(608, 232, {{340, K::pointerUp, 608, 232}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"2 @0", "3 @250", "4 @300"}));
  // Moving off the arrow pauses the repeat without ending it; coming back resumes it.
  std::vector<gfx::Pixel> looks;
  int id = platform_->manualClock()->addListener([&](std::uint32_t) {
    if (looks.empty() || looks.back() != drawn(608, 232)) looks.push_back(drawn(608, 232));
  });
  press(608, 232, {{260, K::pointerMove, 300, 300}, {420, K::pointerMove, 608, 232}, {470, K::pointerUp, 608, 232}});
  platform_->manualClock()->removeListener(id);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"5 @0", "6 @250", "7 @450"}));
  EXPECT_EQ(looks, (std::vector<gfx::Pixel>{kArrowDown, kArrow, kArrowDown}));
  EXPECT_EQ(drawn(608, 232), kArrow);
  // Without repeat, holding does nothing more.
  openScroller(R"(("DisableScrollRepeat" true))");
  press(608, 48, {{400, K::pointerUp, 608, 48}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"0 @0"}));
}

TEST_F(Scrollers, ThePageAreasPageTowardThePointer) {
  using K = platform::InputKind;
  openScroller();
  press(608, 200, {{30, K::pointerUp, 608, 200}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"10 @0"}));
  // Held below the knob, the pages repeat until the knob reaches the pointer.
  press(608, 120, {{600, K::pointerUp, 608, 120}});
  const auto calls = takeCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "20 @0");
  EXPECT_EQ(calls[1], "30 @250");
  const KIVINT reached = scroller()->value();
  EXPECT_LE(reached, 40);
  EXPECT_GE(scroller()->geometry().knob.bottom() + 15, 120);
  // Above the knob they go up.
  press(608, 60, {{30, K::pointerUp, 608, 60}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{std::to_string(reached - 10) + " @0"}));
  // Pages can be switched off.
  openScroller(R"(("DisablePageUpDown" true))");
  EXPECT_FALSE(scroller()->track(608, 200, KIV_FLAG_BUTTON, 1));
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(scroller()->value(), 0);
}

TEST_F(Scrollers, TheKnobIsDraggedAndReportedAtTheRelease) {
  using K = platform::InputKind;
  Scroller* s = openScroller(R"(("KnobImage" "Knob") ("KnobHighlightImage" "KnobDown"))");
  std::vector<gfx::Pixel> looks;
  int id = platform_->manualClock()->addListener([&](std::uint32_t) {
    const gfx::Pixel p = drawn(608, s->geometry().knob.y + 5);
    if (looks.empty() || looks.back() != p) looks.push_back(p);
  });
  // Pressed 5 pixels into the knob and moved down by half the travel.
  const int travel = 200 - 16 - 16 - 20;
  press(608, 61, {{20, K::pointerMove, 608, 61 + travel / 2}, {40, K::pointerMove, 608, 61 + travel},
                  {60, K::pointerUp, 608, 61 + travel}});
  platform_->manualClock()->removeListener(id);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"100 @60"}));
  EXPECT_EQ(s->value(), 100);
  EXPECT_EQ(looks.front(), kKnobDown);
  EXPECT_EQ(drawn(608, s->geometry().knob.y + 5), kKnob);
  EXPECT_EQ(s->pressedPart(), Scroller::kNone);
  // Dragged above the top it stops at the minimum.
  press(608, s->geometry().knob.y + 2, {{20, K::pointerMove, 608, 0}, {30, K::pointerUp, 608, 0}});
  EXPECT_EQ(s->value(), 0);
}

TEST_F(Scrollers, ADisabledScrollerDoesNotTrack) {
  Scroller* s = openScroller();
  s->putBoolProperty("Disabled", true);
  EXPECT_FALSE(s->track(608, 48, KIV_FLAG_BUTTON, 1));
  EXPECT_EQ(s->value(), 0);
}

}  // namespace
}  // namespace formtest
