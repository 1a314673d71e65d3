/*
 * Tests the guide's button control on a one-button form read from form text, fed timed pointer
 * records on a manual clock and checked through the drawn buffer and the shown screen. TimingForm
 * logs each chosen control with the milliseconds since the press began, so repeats and animation
 * delays come out as exact times. The Buttons fixture registers the guide controls and the test
 * form class, and makes solid images whose colour names each look. press queues a pointer-down and
 * the follow-up records, then hands the down to the form, whose tracking consumes them.
 * sampleWhile watches the clock during a press and keeps each change of look.
 */
#include <gtest/gtest.h>

#include "framework/forms/Perform.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/media/Sound.h"
#include "framework/object/Buffer.h"
#include "guide/controls/Button.h"
#include "guide/controls/GuideControls.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

// A form that logs each chosen control with the time since the press began.
class TimingForm : public kivFormObject {
 public:
  using kivFormObject::kivFormObject;
  Value className() const override { return makeString("TimingForm"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new TimingForm(data)); }
  // Logs as "chosen <Identifier> @<ms>": a repeat 200 ms after the press logs "chosen Go @200".
  void controlChosen(const Value& control) override {
    calls().push_back("chosen " + std::string(stringView(kivGet(control, makeString("Identifier")))) + " @" +
                      std::to_string(kivNow() - pressedAt));
  }
  // Static because press sets it on the class while controlChosen reads it from whichever
  // TimingForm the form text made.
  static inline std::uint32_t pressedAt = 0;
};

// Each look has its own colour, so one pixel at the button's middle tells which picture is drawn.
constexpr gfx::Pixel kBack = 0x101060;
constexpr gfx::Pixel kUp = 0x20C020;
constexpr gfx::Pixel kDown = 0x106010;
constexpr gfx::Pixel kOff = 0x808080;
constexpr gfx::Pixel kChosen = 0xE0E000;
constexpr gfx::Pixel kRoll = 0x00E0E0;

class Buttons : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    // The controls must be registered before any form text naming "kivButton" is read.
    registerGuideControls();
    registerClass(new TimingForm(makeTable()));
    solidImage("Back", 640, 480, kBack);
    // The 40 by 20 pictures match the button's hot spot, so each look covers exactly the button.
    solidImage("Up", 40, 20, kUp);
    solidImage("Down", 40, 20, kDown);
    solidImage("Off", 40, 20, kOff);
    solidImage("Chosen", 40, 20, kChosen);
    solidImage("Roll", 40, 20, kRoll);
    solidImage("White", 640, 480, 0xFFFFFF);
  }
  // A form with one button "Go" at (100, 100), 40 by 20, with `extra` properties.
  kivFormObject* openButton(const std::string& extra, const char* background = "Back") {
    // `extra` is spliced into the control's property list and `background` into "Background
    // Image"; openButton("") gives a plain button with only the up and down pictures.
    form_ = read(std::string(R"((form ("Class" "TimingForm") ("Background Image" ")") + background + R"(")
        ("Resource Table" (table ("Control List" (list
          (control ("Class" "kivButton") ("Identifier" "Go") ("Hot Spot" (rect 100 100 40 20))
            ("Button Image" "Up") ("Highlight Image" "Down") )" + extra + "))))))");
    kivFormObject* f = open(form_);
    button_ = control(form_, "Go");
    // Drops what opening logged, so a test sees only its own presses.
    takeCalls();
    return f;
  }
  kivButton* button() { return kivButtonPointer(button_); }
  // A press at (110, 110) now, with the pointer records `then` fed at their times.
  void press(const std::vector<std::tuple<std::uint32_t, platform::InputKind, int, int>>& then) {
    TimedInput& input = timedInput();
    const std::uint32_t start = kivNow();
    TimingForm::pressedAt = start;
    // Queued first so the button sees itself held when tracking starts; the later records come at
    // start plus their offset.
    input.pointer(start, platform::InputKind::pointerDown, 110, 110);  // sets the button state
    for (auto [at, kind, x, y] : then) input.pointer(start + at, kind, x, y);
    nextEvent(KIV_EVENT_BUTTON_DOWN, -1);
    // Returns only once tracking ends. input.done() then checks that every record was read, so a
    // record after the release would fail the test.
    asFormObject(form_)->mouseDown(110, 110, KIV_FLAG_BUTTON, 1);
    EXPECT_TRUE(input.done());
  }
  // The colours at the button's middle as the clock moved during the press, each change once.
  std::vector<gfx::Pixel> sampleWhile(const std::function<void()>& pressing) {
    std::vector<gfx::Pixel> seen;
    // (120, 110) is the middle of the button at (100, 100). A colour is pushed only when it
    // differs from the last, so out and back gives {kDown, kUp, kDown}.
    int id = platform_->manualClock()->addListener([&](std::uint32_t) {
      if (seen.empty() || seen.back() != drawn(120, 110)) seen.push_back(drawn(120, 110));
    });
    pressing();
    // The listener holds `seen` by reference, so it is removed before `seen` is returned.
    platform_->manualClock()->removeListener(id);
    return seen;
  }
  // The pixels of a rectangle of the buffer that are not `background`.
  int inkIn(const gfx::IntRect& r, gfx::Pixel background) {
    // Counts the pixels that differ from `background`; the label tests use this count to measure
    // drawn text.
    int ink = 0;
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x) ink += drawn(x, y) != background;
    return ink;
  }

  Value form_;
  Value button_;
};

TEST_F(Buttons, APressReleasedInsideIsAClickAndOutsideIsNot) {
  using K = platform::InputKind;
  struct Case {
    const char* name;
    std::vector<std::tuple<std::uint32_t, K, int, int>> then;
    std::vector<gfx::Pixel> seen;  // the look before each record
    bool clicked;
  } cases[] = {
      {"click", {{30, K::pointerUp, 110, 110}}, {kDown}, true},
      {"out", {{10, K::pointerMove, 200, 200}, {20, K::pointerUp, 200, 200}}, {kDown, kUp}, false},
      {"out and back",
       {{10, K::pointerMove, 200, 200}, {20, K::pointerMove, 139, 119}, {30, K::pointerUp, 139, 119}},
       {kDown, kUp, kDown},
       true},
  };
  for (const Case& c : cases) {
    openButton("");
    std::vector<gfx::Pixel> seen = sampleWhile([&] { press(c.then); });
    EXPECT_EQ(seen, c.seen) << c.name;
    auto log = takeCalls();
    EXPECT_EQ(log.size(), c.clicked ? 1u : 0u) << c.name;
    // Afterwards the normal look, on the screen too.
    EXPECT_EQ(drawn(120, 110), kUp) << c.name;
    EXPECT_EQ(shown(120, 110), kUp) << c.name;
  }
}

TEST_F(Buttons, HeldDownItRepeatsAfter200AndEvery50MillisecondsWithoutAClickAtRelease) {
  openButton(R"(("bRepeatWhileMouseIsDown" true))");
  // The default pauses are 200 and 50 ms. A release at 330 allows repeats at 200, 250 and 300, and
  // the release adds no click.
  press({{330, platform::InputKind::pointerUp, 110, 110}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"chosen Go @200", "chosen Go @250", "chosen Go @300"}));
  EXPECT_EQ(drawn(120, 110), kUp);
  // Other pauses, and a press released before the first repeat is one plain click.
  openButton(R"(("bRepeatWhileMouseIsDown" true) ("nPauseBeforeRepeat" 100) ("nPauseBetweenRepeats" 30))");
  // Pauses of 100 and 30 with a release at 165 give 100, 130 and 160.
  press({{165, platform::InputKind::pointerUp, 110, 110}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"chosen Go @100", "chosen Go @130", "chosen Go @160"}));
  openButton(R"(("bRepeatWhileMouseIsDown" true))");
  // A release at 150 comes before the first repeat at 200, so there is one click, stamped at the
  // release.
  press({{150, platform::InputKind::pointerUp, 110, 110}});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"chosen Go @150"}));
}

TEST_F(Buttons, RepeatsStopWhileThePointerIsOutside) {
  openButton(R"(("bRepeatWhileMouseIsDown" true))");
  press({{220, platform::InputKind::pointerMove, 300, 300},
         {320, platform::InputKind::pointerMove, 110, 110},
         {360, platform::InputKind::pointerUp, 110, 110}});
  // There are no repeats at 250 or 300 while outside. After the return at 320 the next repeat is
  // 350, on the schedule counted from the press.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"chosen Go @200", "chosen Go @350"}));
}

TEST_F(Buttons, TheChosenLookStaysUntilTheButtonIsDrawnAgain) {
  openButton(R"(("Active Image" "Chosen"))");
  press({{10, platform::InputKind::pointerUp, 110, 110}});
  EXPECT_EQ(takeCalls().size(), 1u);
  // The chosen picture outlives the release, on the buffer and on the screen.
  EXPECT_EQ(drawn(120, 110), kChosen);
  EXPECT_EQ(shown(120, 110), kChosen);
  kivPerform(button_, "Draw");
  EXPECT_EQ(drawn(120, 110), kUp);
}

TEST_F(Buttons, DisabledLooks) {
  // "Draw Disabled" false and no disabled picture: the button's picture is taken away.
  openButton(R"(("Draw Disabled" false) ("Disabled Image" "Off"))");
  button()->setEnabled(false);
  EXPECT_EQ(drawn(120, 110), kBack);
  EXPECT_EQ(shown(120, 110), kBack);
  // With its picture gone, the form finds no control under the point either.
  EXPECT_TRUE(asFormObject(form_)->controlAt(110, 110).isNil());
  // With a disabled picture it shows, and enabling puts back what it covered before the
  // normal look is drawn.
  openButton(R"(("Disabled Image" "Off") ("Disabled X" 100) ("Disabled Y" 90))");
  button()->setEnabled(false);
  // The disabled picture is 20 high at y 90, so it covers rows 90 to 109; row 92 lies above the
  // button.
  EXPECT_EQ(drawn(120, 92), kOff);
  EXPECT_EQ(drawn(120, 105), kOff);
  button()->setEnabled(true);
  // Enabling restores row 92 from the background, because the normal look does not reach it.
  EXPECT_EQ(drawn(120, 92), kBack);
  EXPECT_EQ(drawn(120, 110), kUp);
  // A disabled button does not track.
  button()->setEnabled(false);
  EXPECT_FALSE(button()->track(10, 10, KIV_FLAG_BUTTON, 1));
}

TEST_F(Buttons, ReturnActsAsAClickOnceAndOtherKeysAreNotHandled) {
  kivFormObject* f = openButton("");
  f->setControlActive(button_, true);
  f->keyDown('a', 0);
  EXPECT_TRUE(takeCalls().empty());
  f->keyDown(13, 0);
  EXPECT_EQ(takeCalls().size(), 1u);
  // onReturnKey performed directly also counts as one click.
  kivPerform(button_, "onReturnKey");
  EXPECT_EQ(takeCalls().size(), 1u);
  // key returns 1 for handled Return and 0 for Escape.
  EXPECT_EQ(button()->key(13, 0), 1);
  EXPECT_EQ(button()->key(27, 0), 0);
}

TEST_F(Buttons, RolloverShowsItsPictureAndPutsBackTheScreen) {
  kivFormObject* f = openButton(R"(("Rollover Image" "Roll"))");
  f->mouseMove(110, 110, 0);
  EXPECT_EQ(shown(120, 110), kRoll);
  f->mouseMove(300, 300, 0);
  // After the pointer leaves, the screen shows the normal look again, and the buffer held that
  // look the whole time.
  EXPECT_EQ(shown(120, 110), kUp);
  EXPECT_EQ(drawn(120, 110), kUp);
}

TEST_F(Buttons, ClickSoundAndAnimation) {
  const std::string wave = silentWave(22050);
  resource("Clack", kivSoundObject::fromMemory(bufferFromBytes(wave.data(), wave.size()), "wav"));
  solidImage("Frame1", 40, 20, 0x111111);
  solidImage("Frame2", 40, 20, 0x222222);
  openButton(R"(("Click Sound" "Clack") ("AnimCount" 2) ("AnimBase" "Frame") ("AnimDelay" 40) ("AnimNotify" true)
      ("AnimX" 100) ("AnimY" 130))");
  const std::uint32_t start = kivNow();
  press({{10, platform::InputKind::pointerUp, 110, 110}});
  EXPECT_TRUE(loadResource("Clack").as<kivSoundObject>()->isPlaying());
  // 10 ms to the release, then two frames of 40 ms each, give 90.
  EXPECT_EQ(kivNow() - start, 10u + 2 * 40);
  // The last frame is drawn at (100, 130), so (120, 140) lies inside it.
  EXPECT_EQ(drawn(120, 140), 0x222222u);
  EXPECT_EQ(stringView(kivGet(button_, makeString("AnimState"))), "Done");
  // The form hears of the start of the animation, then of the click.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"chosen Go @10", "chosen Go @90"}));
}

TEST_F(Buttons, LabelsBreakAtLineEndsAndSpacesWithLinesThreePixelsTighter) {
  openButton(R"(("Label" "I\nI") ("Label Area" (rect 300 100 200 200)) ("Label Color" 0) ("Font" (font "Arial" 20 0)))",
             "White");
  const gfx::TextSize size = dc().measureText("I", kivGet(button_, makeString("Font")));
  // The first ink row of each line.
  std::vector<int> tops;
  bool before = false;
  for (int y = 100; y < 300; ++y) {
    const bool ink = inkIn({300, y, 200, 1}, 0xFFFFFF) > 0;
    if (ink && !before) tops.push_back(y);
    before = ink;
  }
  ASSERT_EQ(tops.size(), 2u);
  // Two lines set a full text height apart, less three pixels, start that far apart.
  EXPECT_EQ(tops[1] - tops[0], size.height - 3);

  // Words too wide together for the area go on lines of their own, as line ends would put them.
  int widest = 0;
  for (const char* word : {"wide", "words", "here"}) widest = std::max(widest, dc().measureText(word, kivNil).width);
  ASSERT_GT(dc().measureText("wide words", kivNil).width, widest + 2);
  // widest + 2 fits each word alone but not "wide words", so the automatic breaks must fall where
  // the explicit ones do.
  const gfx::IntRect box{300, 100, widest + 2, 100};
  const std::string area = "(\"Label Area\" (rect 300 100 " + std::to_string(box.width) + " 100)) (\"Label Color\" 0)";
  auto picture = [&](const char* label) {
    openButton(std::string("(\"Label\" \"") + label + "\") " + area, "White");
    std::vector<gfx::Pixel> pixels;
    for (int y = box.y; y < box.bottom(); ++y)
      for (int x = box.x; x < box.right(); ++x) pixels.push_back(drawn(x, y));
    return pixels;
  };
  // As in the first label, the form text carries backslash-n for each line end.
  EXPECT_EQ(picture("wide words here"), picture("wide\\nwords\\nhere"));
}

TEST_F(Buttons, ANewLabelRepaintsTheOldOneFromTheBackground) {
  openButton(R"(("Label" "WWWWWW") ("Label Area" (rect 300 100 100 30)) ("Label Color" 0))", "White");
  const gfx::IntRect area{300, 100, 100, 30};
  const int before = inkIn(area, 0xFFFFFF);
  kivPerform(button_, "setLabel", makeString("."));
  // setLabel stores the new label without drawing, so the old ink stays.
  EXPECT_EQ(inkIn(area, 0xFFFFFF), before);  // nothing is drawn until the next draw
  kivPerform(button_, "Draw");
  const int after = inkIn(area, 0xFFFFFF);
  EXPECT_GT(after, 0);
  // One dot after six W's leaves less than a quarter of the ink, which shows the old label was
  // painted over from the background.
  EXPECT_LT(after * 4, before);
  kivPerform(button_, "setLabel", makeInt(3));  // not a string: nothing
  EXPECT_EQ(stringView(kivGet(button_, makeString("Label"))), ".");
}

TEST_F(Buttons, ClassChecks) {
  openButton("");
  EXPECT_EQ(kivButtonPointer(button_), button());
  EXPECT_EQ(stringView(button()->className()), "kivButton");
  Value other = read(R"((control ("Class" "Recorder")))");
  EXPECT_EQ(kivButtonPointer(other), nullptr);
  // Passing a control that is not a button returns null and records this error text.
  EXPECT_EQ(errors_.take(), "Bad type for argument 1 of kivButtonPointer(textFieldCtrl).");
}

}  // namespace
}  // namespace formtest
