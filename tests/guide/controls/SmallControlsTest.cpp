/*
 * Tests check boxes, text labels and animations on forms opened through ControlsFixture, driving
 * them with simulated clicks, keys and clock ticks and checking both their state and the pixels
 * they draw. Each fixture paints solid-colour images in SetUp, so one pixel tells which picture is
 * shown. A helper then opens a form holding one control, with extra table pairs spliced into its
 * description, and returns it cast to its class. Checks read colours back with drawn and read the
 * controls the form was told were chosen with chosen.
 */
#include <gtest/gtest.h>

#include "framework/forms/Perform.h"
#include "guide/controls/Animation.h"
#include "guide/controls/CheckBox.h"
#include "guide/controls/TextLabel.h"
#include "tests/guide/controls/ControlsFixture.h"

namespace formtest {
namespace {

constexpr gfx::Pixel kOn = 0x20C020;
constexpr gfx::Pixel kOff = 0x802020;

class CheckBoxes : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    solidImage("On", 16, 16, kOn);
    solidImage("Off", 16, 16, kOff);
  }
  // `extra` is pasted just before the control's closing parenthesis, so it must be whole key/value
  // pairs; each call opens a new form in place of form_.
  CheckBox* box(const std::string& extra) {
    openForm(R"((control ("Class" "CheckBox") ("Identifier" "B") ("Hot Spot" (rect 100 100 120 16))
        ("Selected Image" "On") )" + extra + "))");
    return dynamic_cast<CheckBox*>(asControl(control(form_, "B")));
  }
  // Reads the stored "Selected" property rather than selected(), so a test can check that the
  // property table agrees with the box's own state.
  bool stored(CheckBox* b) { return isTrue(b->property("Selected")); }
};

TEST_F(CheckBoxes, AClickInsideTogglesAndAPressReleasedOutsideDoesNot) {
  CheckBox* b = box(R"(("Deselected Image" "Off"))");
  EXPECT_EQ(drawn(105, 105), kOff);
  click(105, 105);
  EXPECT_TRUE(b->selected());
  EXPECT_TRUE(stored(b));
  EXPECT_EQ(drawn(105, 105), kOn);
  EXPECT_EQ(chosen(), std::vector<std::string>{"B"});
  // Pressed inside the box but released at (400, 400), outside its hot spot: the box keeps its
  // state and no choice is reported.
  click(105, 105, 0, 1, 400, 400);
  EXPECT_TRUE(b->selected());
  EXPECT_TRUE(stored(b));
  EXPECT_EQ(drawn(105, 105), kOn);
  EXPECT_TRUE(chosen().empty());
}

TEST_F(CheckBoxes, ReturnAndTheSpaceBarToggleWhenFocused) {
  CheckBox* b = box(R"(("Deselected Image" "Off"))");
  // Keys reach the box once it is the form's active control.
  form()->setControlActive(control(form_, "B"), true);
  key(' ');
  EXPECT_TRUE(b->selected());
  key(13);
  EXPECT_FALSE(b->selected());
  EXPECT_FALSE(stored(b));
  EXPECT_EQ(chosen(), (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(drawn(99, 108), 0xE9A23Bu);  // the focus ring
}

TEST_F(CheckBoxes, TheFormDecidesWhenItSaysSo) {
  // With bLetFormHandleStateChange the click is still reported, but the box does not toggle
  // itself; it changes only when Select is performed on it.
  CheckBox* b = box(R"(("bLetFormHandleStateChange" true))");
  click(105, 105);
  EXPECT_FALSE(b->selected());
  EXPECT_EQ(chosen(), std::vector<std::string>{"B"});
  kivPerform(control(form_, "B"), "Select", makeBool(true));
  EXPECT_TRUE(isTrue(kivPerform(control(form_, "B"), "IsSelected")));
  EXPECT_EQ(drawn(105, 105), kOn);
}

TEST_F(CheckBoxes, WithoutAnOffPictureTheUntouchedScreenShowsWhileOff) {
  // With no Deselected Image the box draws nothing while off, so the fixture's background colour
  // shows through.
  CheckBox* b = box("");
  EXPECT_EQ(drawn(105, 105), kBack);
  click(105, 105);
  EXPECT_EQ(drawn(105, 105), kOn);
  click(105, 105);
  EXPECT_FALSE(b->selected());
  EXPECT_EQ(drawn(105, 105), kBack);
}

class Labels : public ControlsFixture {
 protected:
  TextLabel* label(const std::string& extra) {
    // Text Area and Hot Spot are the same rectangle, so inkColumns, scanning x 100..399 and y
    // 100..119, covers exactly the label.
    openForm(R"((control ("Class" "TextLabel") ("Identifier" "T") ("Text Area" (rect 100 100 300 20))
        ("Hot Spot" (rect 100 100 300 20)) ("Default Text" "Hi") ("Fore Color" 1) )" + extra + "))");
    return TextLabelPointer(control(form_, "T"));
  }
  // The leftmost and rightmost columns with ink in the label.
  std::pair<int, int> inkColumns(gfx::Pixel background) {
    // Starting past both edges means a label with no ink at all returns (1000, -1).
    int first = 1000, last = -1;
    for (int x = 100; x < 400; ++x)
      for (int y = 100; y < 120; ++y)
        if (drawn(x, y) != background) first = std::min(first, x), last = std::max(last, x);
    return {first, last};
  }
};

TEST_F(Labels, JustificationInAnyCase) {
  // The justification word is matched in any letter case; with no Justification the text lies at
  // the left.
  label(R"(("Justification" "center"))");
  auto [first, last] = inkColumns(0xFFFFFF);
  // The area runs from x 100 to 400, so centred text is centred on 250, within 3 pixels for
  // rounding.
  EXPECT_NEAR((first + last) / 2, 250, 3);
  label(R"(("Justification" "Right"))");
  EXPECT_GT(inkColumns(0xFFFFFF).first, 350);
  label("");
  EXPECT_LT(inkColumns(0xFFFFFF).second, 150);
}

TEST_F(Labels, ATransparentLabelWritesOverItsOldTextUntilErased) {
  TextLabel* t = label(R"(("Transparent" true))");
  const int before = inkIn({100, 100, 300, 20}, kBack);
  // Writing the same "Hi" over itself on a transparent label lands on the same pixels, so the ink
  // count does not change.
  t->setText(makeString("Hi"));
  EXPECT_EQ(inkIn({100, 100, 300, 20}, kBack), before);  // the same text over itself
  // "Ho" is drawn over "Hi" without clearing, so `both` counts the ink of the two texts laid over
  // each other.
  t->setText(makeString("Ho"));
  const int both = inkIn({100, 100, 300, 20}, kBack);
  t->eraseText();
  EXPECT_EQ(inkIn({100, 100, 300, 20}, kBack), 0);
  t->setText(makeString("Ho"));
  EXPECT_LT(inkIn({100, 100, 300, 20}, kBack), both);
  EXPECT_FALSE(t->canActivate());
}

TEST_F(Labels, AClickOnALabelIsReported) {
  label("");
  click(150, 110);
  EXPECT_EQ(chosen(), std::vector<std::string>{"T"});
  click(150, 110, 0, 1, 500, 500);
  EXPECT_TRUE(chosen().empty());
}

class Animations : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // Only frames 1, 2 and 4 of the five that BaseName "Spin" and Count 5 name have images, so the
    // animation keeps three frames.
    solidImage("Spin1", 10, 10, 0x110000);
    solidImage("Spin2", 10, 10, 0x220000);
    solidImage("Spin4", 10, 10, 0x440000);
  }
  Animation* animation() {
    openForm(R"((control ("Class" "Animation") ("Identifier" "A") ("BaseName" "Spin") ("Count" 5) ("Delay" 40) ("X" 20) ("Y" 30)))");
    return dynamic_cast<Animation*>(asControl(control(form_, "A")));
  }
};

TEST_F(Animations, FramesThatResolveArePlayedInTurnAndStopEndsPlay) {
  Animation* a = animation();
  EXPECT_EQ(a->frameCount(), 3);
  EXPECT_EQ(stringView(a->identifier()), "A");
  std::vector<gfx::Pixel> seen;
  // Four steps over three frames: the fourth wraps back to the first.
  for (int i = 0; i < 4; ++i) {
    kivPerform(control(form_, "A"), "ShowNextFrame");
    seen.push_back(drawn(25, 35));
  }
  EXPECT_EQ(seen, (std::vector<gfx::Pixel>{0x110000, 0x220000, 0x440000, 0x110000}));
  EXPECT_FALSE(isTrue(kivPerform(control(form_, "A"), "Rewind")));
  // "Play" runs until something stops it while it plays.
  int ticks = 0;
  // The listener runs on every tick of the manual clock; on the twentieth it stops the animation
  // from inside Play, which returns only once stopped.
  int id = platform_->manualClock()->addListener([&](std::uint32_t) {
    if (++ticks == 20) a->perform(makeString("Stop"), kivNil);
  });
  EXPECT_TRUE(isTrue(kivPerform(control(form_, "A"), "Play")));
  platform_->manualClock()->removeListener(id);
  EXPECT_FALSE(a->playing());
  EXPECT_FALSE(isTrue(a->getProperty(makeString("IsPlaying"))));
  EXPECT_EQ(a->currentFrame(), 0);
  EXPECT_EQ(kivIntValue(a->getProperty(makeString("Delay"))), 40);
}

}  // namespace
}  // namespace formtest

namespace formtest {
namespace {

TEST_F(CheckBoxes, TheFocusRingGoesWithTheFocus) {
  // Two boxes at y 100 and 200 and a combo box; the focus ring is sampled at (99, y + 8), one
  // pixel left of each box.
  openForm(R"((control ("Class" "CheckBox") ("Identifier" "B") ("Hot Spot" (rect 100 100 120 16)) ("Selected Image" "On"))
      (control ("Class" "CheckBox") ("Identifier" "Other") ("Hot Spot" (rect 100 200 120 16)) ("Selected Image" "On"))
      (control ("Class" "ComboBoxControl") ("Identifier" "C") ("Hot Spot" (rect 300 100 100 20)) ("List" (list "a" "b"))))");
  click(105, 105);
  EXPECT_EQ(drawn(99, 108), 0xE9A23Bu);
  click(105, 205);
  EXPECT_EQ(drawn(99, 108), kBack);
  EXPECT_EQ(drawn(99, 208), 0xE9A23Bu);
  // A press on another kind of control takes the ring away too.
  form()->setControlActive(control(form_, "C"), true);
  EXPECT_EQ(drawn(99, 208), kBack);
}

}  // namespace
}  // namespace formtest
