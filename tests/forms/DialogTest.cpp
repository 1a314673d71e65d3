#include <gtest/gtest.h>

#include <tuple>

#include "framework/forms/RunDialog.h"
#include "framework/media/Sound.h"
#include "framework/object/Buffer.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

// A dialog whose result shows the state it is in when the result is taken: the pixel at the
// middle of its panel and whether its controls are still loaded.
class ProbeDialog : public kivDialogObject {
 public:
  using kivDialogObject::kivDialogObject;
  Value className() const override { return makeString("ProbeDialog"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new ProbeDialog(data)); }
  Value result() override {
    Value r = makeList(2, 100);
    asList(r)->append(makeInt(static_cast<KIVINT>(screenDrawing()->offscreen().pixel(120, 115) & gfx::kRgbMask)));
    asList(r)->append(makeBool(!controlList_.isNil()));
    return r;
  }
};

// A 40 by 30 blue panel at (100, 100) on a red screen, with a close button and a drag strip
// along its top.
constexpr const char* kPanel = R"((form ("Class" "ProbeDialog") ("Name" "Panel")
  ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Blue")
  ("Drag Rect" (rect 0 0 40 8))
  ("Resource Table" (table ("Control List" (list
    (control ("Class" "Recorder") ("Identifier" "Close") ("Action" "close") ("Target Form" "Elsewhere")
      ("Hot Spot" (rect 30 20 10 10)))))))))";

class Dialogs : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    registerClass(new ProbeDialog(makeTable()));
    solidImage("Blue", 40, 30, 0x0000FF);
    dc().offscreen().fill(0xFF0000);
    dc().flush(0, 0, 640, 480);
    underneath_ = read(R"((form ("Class" "RecordingForm") ("Name" "Under")
        ("Resource Table" (table ("Control List" (list (control ("Class" "Recorder") ("Identifier" "U")
          ("Auto Activate" true)))))))))");
    open(underneath_);
    resource("Panel", read(kPanel));
    takeCalls();
  }
  Value underneath_;
};

TEST_F(Dialogs, EscapeEndsTheDialogWhoseResultIsTakenBeforeItCloses) {
  post(KIV_EVENT_KEY, 0, 0, 27);
  Value result = runDialog(makeString("Panel"));
  ASSERT_EQ(kivCount(result), 2);
  EXPECT_EQ(kivIntValue(kivGet(result, 0)), 0x0000FF);  // the panel was still on the screen
  EXPECT_TRUE(isTrue(kivGet(result, 1)));                // and its controls still loaded
  // Closed: the screen under it is back, on the screen as well as in the buffer.
  EXPECT_EQ(drawn(120, 115), 0xFF0000u);
  EXPECT_EQ(shown(120, 115), 0xFF0000u);
  EXPECT_EQ(app_.currentForm.object(), underneath_.object());
  EXPECT_EQ(dc().origin(), (gfx::Point{0, 0}));
  // The form underneath was deactivated for the dialog and activated after it.
  auto log = takeCalls();
  std::erase_if(log, [](const std::string& s) { return !s.starts_with("U "); });
  EXPECT_EQ(log, (std::vector<std::string>{"U deactivate", "U activate"}));
}

TEST_F(Dialogs, AControlWhoseActionIsCloseEndsItAndTargetFormIsNotUsed) {
  // The dialog's open drops pointer input already waiting, so the press comes after it opens.
  TimedInput& input = timedInput();
  input.pointer(10, platform::InputKind::pointerDown, 135, 125);
  input.pointer(20, platform::InputKind::pointerUp, 135, 125);
  post(KIV_EVENT_BUTTON_DOWN, 135, 125, 1);  // already waiting: dropped
  runDialog(makeString("Panel"));
  EXPECT_TRUE(input.done());
  auto log = takeCalls();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Close track 35,25"), 1);
  EXPECT_EQ(app_.currentForm.object(), underneath_.object());
  EXPECT_TRUE(errors_.empty()) << errors_.last();  // "Elsewhere" was never looked for
}

TEST_F(Dialogs, APressOutsideOnlyBeeps) {
  const std::string wave = silentWave(22050);
  Value beep = kivSoundObject::fromMemory(bufferFromBytes(wave.data(), wave.size()), "wav");
  Value dialog = read(kPanel);
  kivDialogObject* d = asDialog(dialog);
  d->putProperty(makeString("Dialog Beep Sound"), beep);
  app_.currentForm = dialog;
  d->open(kivNil);
  takeCalls();
  d->mouseDown(50, 50, KIV_FLAG_BUTTON, 1);
  EXPECT_TRUE(beep.as<kivSoundObject>()->isPlaying());
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_FALSE(d->isDone());
  EXPECT_EQ(d->originX(), 100);
  // Just on the panel's edge counts as inside: no beep, and the press goes to the controls.
  stopCurrentSound();
  post(KIV_EVENT_BUTTON_UP, 140, 130);
  d->mouseDown(140, 130, KIV_FLAG_BUTTON, 1);
  EXPECT_FALSE(beep.as<kivSoundObject>()->isPlaying());
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"Close activate", "Close track 40,30", "Close highlight", "Close draw"}));
  EXPECT_TRUE(d->isDone());
  d->close();
}

TEST_F(Dialogs, DraggingKeepsThePointerTenPixelsInsideTheMediaArea) {
  struct Case {
    int toX, toY;
    int originX, originY;
  } cases[] = {
      {150, 160, 145, 155},   // the press was at (105, 105): the origin follows by the same step
      {1000, 1000, 625, 465},  // the pointer stops at (630, 470)
      {-40, 3, 5, 5},          // and at (10, 10)
  };
  for (const Case& c : cases) {
    Value dialog = read(kPanel);
    kivDialogObject* d = asDialog(dialog);
    app_.currentForm = dialog;
    d->open(kivNil);
    // The drag starts by dropping drags already queued, so the pointer moves while it waits.
    TimedInput& input = timedInput();
    std::uint32_t t = kivNow();
    input.pointer(++t, platform::InputKind::pointerDown, 105, 105);
    input.pointer(++t, platform::InputKind::pointerMove, c.toX, c.toY);
    input.pointer(++t, platform::InputKind::pointerUp, c.toX, c.toY);
    d->mouseDown(105, 105, KIV_FLAG_BUTTON, 1);
    discardEvents(KIV_EVENT_ANY);
    EXPECT_EQ(d->originX(), c.originX) << c.toX << "," << c.toY;
    EXPECT_EQ(d->originY(), c.originY) << c.toX << "," << c.toY;
    EXPECT_EQ(dc().origin(), (gfx::Point{c.originX, c.originY}));
    // The panel moved on the screen and left the red it covered behind, veiled.
    EXPECT_EQ(shown(c.originX + 10, c.originY + 10), 0x0000FFu);
    EXPECT_EQ(shown(120, 115), forms::ScreenVeil::veiled(0xFF0000));
    d->close();
    EXPECT_EQ(drawn(c.originX + 10, c.originY + 10), 0xFF0000u);
    EXPECT_EQ(shown(c.originX + 10, c.originY + 10), 0xFF0000u);
  }
}

// A dialog that does not veil the screen, as a pop-up menu.
class MenuProbe : public kivDialogObject {
 public:
  using kivDialogObject::kivDialogObject;
  Value className() const override { return makeString("MenuProbe"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new MenuProbe(data)); }
  bool veilsScreen() const override { return false; }
};

TEST_F(Dialogs, AModalDialogVeilsTheScreenBehindItUntilItClosesAndAMenuDoesNot) {
  // A green square and a text on the screen behind: the veil must leave neither dimmed, nor
  // make the drawing layer forget the text (scripts ask it what the screen says).
  dc().rectangleInColour(300, 300, 20, 20, 0x00FF00);
  dc().drawText("Behind the veil", 300, 340, 200, 20, 0, false);
  dc().flush(0, 0, 640, 480);
  registerClass(new MenuProbe(makeTable()));
  struct Case {
    const char* name;
    const char* table;
    bool veils;
  } cases[] = {{"Panel", kPanel, true}, {"Menu", R"((form ("Class" "MenuProbe") ("Name" "Menu")
      ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Blue")))", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value dialog = read(c.table);
    kivDialogObject* d = asDialog(dialog);
    app_.currentForm = dialog;
    d->open(kivNil);
    const gfx::Pixel red = c.veils ? forms::ScreenVeil::veiled(0xFF0000) : 0xFF0000;
    const gfx::Pixel green = c.veils ? forms::ScreenVeil::veiled(0x00FF00) : 0x00FF00;
    EXPECT_EQ(shown(10, 10), red);
    EXPECT_EQ(shown(310, 310), green);
    EXPECT_EQ(shown(120, 115), 0x0000FFu);  // the dialog itself is not veiled
    d->close();
    for (auto [x, y, colour] : {std::tuple{10, 10, 0xFF0000u}, {310, 310, 0x00FF00u}, {120, 115, 0xFF0000u}}) {
      EXPECT_EQ(drawn(x, y), colour) << x << "," << y;
      EXPECT_EQ(shown(x, y), colour) << x << "," << y;
    }
    EXPECT_NE(dc().shownTexts().lines().find("Behind the veil"), std::string::npos);
    app_.currentForm = underneath_;
  }
  // Dimmed, every channel keeps half its light.
  EXPECT_EQ(forms::ScreenVeil::veiled(0xFF8040), 0x7F4020u);
}

TEST_F(Dialogs, ADialogOverADialogVeilsAgainAndEachCloseLiftsItsOwnVeil) {
  Value outer = read(kPanel);
  kivDialogObject* first = asDialog(outer);
  app_.currentForm = outer;
  first->open(kivNil);
  Value inner = read(R"((form ("Class" "ProbeDialog") ("Name" "Inner") ("Origin X" 300) ("Origin Y" 300)
      ("Background Image" "Blue")))");
  kivDialogObject* second = asDialog(inner);
  app_.currentForm = inner;
  second->open(kivNil);
  const gfx::Pixel twice = forms::ScreenVeil::veiled(forms::ScreenVeil::veiled(0xFF0000));
  EXPECT_EQ(shown(10, 10), twice);
  EXPECT_EQ(shown(120, 115), forms::ScreenVeil::veiled(0x0000FF));  // the first dialog, behind
  second->close();
  EXPECT_EQ(shown(10, 10), forms::ScreenVeil::veiled(0xFF0000));
  EXPECT_EQ(shown(120, 115), 0x0000FFu);
  EXPECT_EQ(shown(310, 310), forms::ScreenVeil::veiled(0xFF0000));
  first->close();
  EXPECT_EQ(shown(10, 10), 0xFF0000u);
  EXPECT_EQ(shown(120, 115), 0xFF0000u);
  app_.currentForm = underneath_;
}

TEST_F(Dialogs, MisnamedAndIncompleteDialogsAreReported) {
  EXPECT_TRUE(runDialog(makeString("Nowhere")).isNil());
  EXPECT_EQ(errors_.take(), "Cannot find dialog named 'Nowhere'");
  // A plain form would never end its loop.
  resource("NotADialog", read(R"((form ("Name" "Plain")))"));
  EXPECT_TRUE(runDialog(makeString("NotADialog")).isNil());
  EXPECT_EQ(errors_.take(), "Cannot find dialog named 'NotADialog'");

  Value dialog = read(R"((form ("Class" "kivDialogObject") ("Width" 10) ("Height" 10) ("Origin Y" 4)))");
  post(KIV_EVENT_KEY, 0, 0, 27);
  EXPECT_TRUE(runDialog(dialog).isNil());
  EXPECT_EQ(errors_.take(), "Bad type for argument 1 of kivIntValue(numberOrString).");
  EXPECT_EQ(asDialog(dialog)->width(), 10);
}

TEST_F(Dialogs, AQuitRequestEndsTheDialogAndTheProgram) {
  post(KIV_EVENT_QUIT);
  runDialog(makeString("Panel"));
  EXPECT_TRUE(quitFlag());
  quitFlag() = false;
  EXPECT_EQ(drawn(120, 115), 0xFF0000u);
}

// A menu run from a dialog that takes the quit ends itself; the dialog it was run from must end
// too instead of waiting for input that never comes.
TEST_F(Dialogs, ADialogRunWhileTheProgramIsQuittingEndsAtOnce) {
  quitFlag() = true;
  runDialog(makeString("Panel"));
  EXPECT_TRUE(quitFlag());
  quitFlag() = false;
  EXPECT_EQ(drawn(120, 115), 0xFF0000u);
}

}  // namespace
}  // namespace formtest
