/*
 * Tests controls built from notation and run inside forms opened by the FormsFixture. They cover
 * how a class name picks the control object and falls back to the base control, how hot spots, the
 * hidden and disabled flags and cursors are read, the built-in actions and their argument errors,
 * and pointer tracking driven by queued input. They also cover the application control's view of
 * the form behind it and how long named pictures are kept. Side effects are checked through the
 * call log from takeCalls and the error text from errors_.take.
 */
#include <gtest/gtest.h>

#include "framework/forms/AppControl.h"
#include "framework/forms/Perform.h"
#include "framework/object/List.h"
#include "framework/runtime/Cursor.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

using Controls = FormsFixture;

// A form at (10, 10) holding one recorder whose hot spot is (20, 20) to (60, 40) in the form.
constexpr const char* kOneRecorder = R"((form ("Class" "RecordingForm") ("Origin X" 10) ("Origin Y" 10)
  ("Resource Table" (table ("Control List" (list
    (control ("Class" "Recorder") ("Identifier" "R") ("Hot Spot" (rect 20 20 40 20)))))))))";

TEST_F(Controls, BuiltByClassWithTheirTableAndPrintedBack) {
  // An unregistered class name still yields a control of the base class, and the printed text
  // keeps the name as written so that the text can be read back.
  Value plain = read(R"((control ("Class" "Unregistered") ("Hot Spot" (rect 1 2 3 4))))");
  ASSERT_NE(asControl(plain), nullptr);
  EXPECT_EQ(stringView(asControl(plain)->className()), "kivControlObject");
  EXPECT_EQ(kivLeft(plain), 1);
  EXPECT_EQ(kivTop(plain), 2);
  EXPECT_EQ(kivWidth(plain), 3);
  EXPECT_EQ(kivHeight(plain), 4);
  const std::string printed(stringView(valueToText(plain, true)));
  // rfind with position 0 only matches at the start, so this checks that the printed text begins
  // with the class entry.
  EXPECT_EQ(printed.rfind("(control (\"Class\" \"Unregistered\")", 0), 0u) << printed;
  EXPECT_EQ(kivWidth(read(printed)), 3);
  Value recorder = read(R"((control ("Class" "Recorder")))");
  EXPECT_NE(dynamic_cast<Recorder*>(asControl(recorder)), nullptr);
  EXPECT_TRUE(errors_.empty()) << errors_.last();

  // Read with decodeText rather than read; the missing class is reported, yet a control object
  // still comes back.
  Value classless = decodeText(R"((control ("Hot Spot" (rect 0 0 1 1))))");
  EXPECT_EQ(errors_.take(), "Control data must have a 'Class' property:\n(table (Hot Spot (rect 0 0 1 1)))");
  EXPECT_NE(asControl(classless), nullptr);
}

TEST_F(Controls, AHotSpotMayBeAReferenceAndWithoutOneNothingIsHit) {
  // The "Spot" resource is what the reference names, so the hot spot is taken from the resource
  // table.
  resource("Spot", read("(rect 5 5 10 10)"));
  Value referenced = read(R"((control ("Class" "X") ("Hot Spot" (reference "Spot"))))");
  // The rect 5 5 10 10 reaches 5 + 10 = 15, and the test expects the point (15, 15) on that far
  // corner to count as inside.
  EXPECT_TRUE(asControl(referenced)->containsPoint(15, 15));
  EXPECT_EQ(asControl(referenced)->hotSpotWidth(), 10);
  Value none = read(R"((control ("Class" "X")))");
  kivControlObject* c = asControl(none);
  EXPECT_FALSE(c->containsPoint(0, 0));
  // Without a hot spot the test expects the four measures to add up to zero.
  EXPECT_EQ(c->hotSpotLeft() + c->hotSpotTop() + c->hotSpotWidth() + c->hotSpotHeight(), 0);
}

// "Disabled" "no" is a string rather than true, and that case expects the control to stay enabled.
// A hidden control is expected to be disabled too.
TEST_F(Controls, EnabledVisibleAndActivatable) {
  struct Case {
    const char* properties;
    bool visible, enabled;
  } cases[] = {
      {"", true, true},
      {R"(("Disabled" true))", true, false},
      {R"(("Hidden" true) ("Disabled" false))", false, false},
      {R"(("Hidden" false) ("Disabled" "no"))", true, true},
  };
  for (const Case& c : cases) {
    // The case's properties are spliced in before the closing parenthesis; an empty string leaves
    // only the class and the help.
    Value plain = read(std::string(R"((control ("Class" "X") ("Help" "some help") )") + c.properties + ")");
    // The application's base, on the same table, answers the "canActivate" pseudo-key.
    Value app = Value::wrap(KIV_CONTROL_TYPE, new AppControl(asControl(plain)->data()));
    for (const Value& control : {plain, app}) {
      kivControlObject* k = asControl(control);
      EXPECT_EQ(k->isVisible(), c.visible) << c.properties;
      EXPECT_EQ(k->isEnabled(), c.enabled) << c.properties;
      EXPECT_EQ(k->canActivate(), c.enabled) << c.properties;
      // Help is expected to be nil exactly when the control is disabled.
      EXPECT_EQ(k->help().isNil(), !c.enabled) << c.properties;
    }
    // The AppControl answers "canActivate" on a get, but the key is not in its table, and the
    // plain control on the same table gives nil.
    Value answer = kivGet(app, makeString("canActivate"));
    EXPECT_EQ(answer.type(), KIV_BOOLEAN_TYPE);
    EXPECT_EQ(isTrue(answer), c.enabled) << c.properties;
    EXPECT_FALSE(kivContainsKey(app, makeString("canActivate")));
    EXPECT_TRUE(kivGet(plain, makeString("canActivate")).isNil());
  }
}

TEST_F(Controls, TheBaseActions) {
  Value r = read(R"((control ("Class" "Recorder") ("Identifier" "R") ("Hot Spot" (rect 0 0 5 5)) ("Track Result" true)))");
  const std::string before(stringView(valueToText(r, true)));
  EXPECT_TRUE(kivPerform(r, "Draw").isNil());
  kivPerform(r, "Activate");
  EXPECT_TRUE(isTrue(kivGet(r, makeString("Active"))));
  kivPerform(r, "Deactivate");
  // Per the expectations, key 13 is handled and returns 1, while key 65 returns 0; both still
  // reach the recorder's log.
  EXPECT_EQ(kivIntValue(kivPerform(r, "Key", read("(list 13 0)"))), 1);
  EXPECT_EQ(kivIntValue(kivPerform(r, "Key", read("(list 65 0)"))), 0);
  EXPECT_EQ(kivIntValue(kivPerform(r, "Track", read("(list 1 2 8 1)"))), 1);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"R draw", "R activate", "R deactivate", "R key 13", "R key 65",
                                                   "R track 1,2"}));
  // The list and integer rules of the built-ins: reported, and the key is not pressed.
  EXPECT_EQ(kivIntValue(kivPerform(r, "Key", makeInt(13))), 0);
  EXPECT_EQ(errors_.take(), "Bad type for argument 1 of kivGet(collection,KIVINT).");
  EXPECT_EQ(kivIntValue(kivPerform(r, "Key", read("(list 13)"))), 0);
  EXPECT_EQ(errors_.take(), "List index out of range: 1");
  EXPECT_TRUE(takeCalls().empty());

  // An unknown action does nothing and says so with nil.
  kivPut(r, makeString("Active"), makeBool(false));
  // The snapshot is taken after "Active" is reset, so the unknown actions below are compared
  // against a settled table.
  const std::string settled(stringView(valueToText(r, true)));
  EXPECT_TRUE(kivPerform(r, "Explode", makeInt(1)).isNil());
  // A non-string action name also gives nil and changes nothing.
  EXPECT_TRUE(kivPerform(r, makeInt(7), kivNil).isNil());
  EXPECT_EQ(stringView(valueToText(r, true)), settled);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_NE(before, settled);  // "Active" was written by the actions above

  // Performing on a value that is neither a form nor a control is reported against argument 1.
  EXPECT_TRUE(kivPerform(makeInt(3), "Draw").isNil());
  EXPECT_EQ(errors_.take(), "Bad type for argument 1 of kivPerform(frmOrCtrl,action,data).");
}

TEST_F(Controls, TrackingFollowsThePointerInAndOutOfTheHotSpot) {
  struct Case {
    const char* name;
    // The form's origin (10, 10) plus the hot spot's (20, 20) with size 40 by 20 places the hot
    // spot at (30, 30) to (70, 50) on screen.
    std::vector<std::pair<int, int>> drags;  // screen points; the hot spot is (30, 30)-(70, 50)
    int releaseX, releaseY;
    bool inside;
    std::vector<std::string> calls;
  } cases[] = {
      {"still", {}, 40, 40, true, {"R highlight", "R draw"}},
      {"released outside", {{100, 100}}, 100, 100, false, {"R highlight", "R draw"}},
      {"out and back", {{100, 100}, {35, 35}}, 35, 35, true, {"R highlight", "R draw", "R highlight", "R draw"}},
      {"moves inside", {{31, 31}, {69, 49}}, 69, 49, true, {"R highlight", "R draw"}},
  };
  for (const Case& c : cases) {
    kivFormObject* f = open(read(kOneRecorder));
    Value r = control(f->self(), "R");
    // Drops the calls made while the form opened.
    takeCalls();
    // Queued drags merge into the last one, so each comes when the loop waits for it.
    TimedInput& input = timedInput();
    std::uint32_t t = kivNow();
    input.pointer(++t, platform::InputKind::pointerDown, 40, 40);
    for (auto [x, y] : c.drags) input.pointer(++t, platform::InputKind::pointerMove, x, y);
    input.pointer(++t, platform::InputKind::pointerUp, c.releaseX, c.releaseY);
    // Calls the base track explicitly, so the recorder's own override does not run.
    EXPECT_EQ(asControl(r)->kivControlObject::track(30, 30, KIV_FLAG_BUTTON, 1), c.inside) << c.name;
    EXPECT_EQ(takeCalls(), c.calls) << c.name;
    EXPECT_TRUE(input.done());
    // Clears anything left in the queue so the next case starts empty.
    discardEvents(KIV_EVENT_ANY);
  }
}

TEST_F(Controls, ReleasingOutsideChoosesNothing) {
  kivFormObject* f = open(read(kOneRecorder));
  takeCalls();
  // Events are posted before mouseDown so its tracking loop finds them waiting; the release at
  // (200, 200) is outside the hot spot.
  post(KIV_EVENT_DRAG, 200, 200, 0, KIV_FLAG_BUTTON);
  post(KIV_EVENT_BUTTON_UP, 200, 200);
  f->mouseDown(40, 40, KIV_FLAG_BUTTON, 1);
  auto log = takeCalls();
  EXPECT_EQ(std::count(log.begin(), log.end(), "chosen R"), 0);
  // A release inside the hot spot, at the press point, does choose the control.
  post(KIV_EVENT_BUTTON_UP, 40, 40);
  f->mouseDown(40, 40, KIV_FLAG_BUTTON, 1);
  log = takeCalls();
  EXPECT_EQ(log.back(), "chosen R");
}

TEST_F(Controls, CaptureResignAndTheFormBehindAnApplicationControl) {
  Value cursor = systemCursor(platform::SystemCursor::wait);
  resource("RolloverCursor", cursor);
  solidImage("Back", 8, 8, 0x123456);
  Value form = read(R"((form ("Class" "RecordingForm") ("Background Image" "Back")
      ("Resource Table" (table ("Control List" (list (control ("Class" "Recorder") ("Identifier" "R"))))))))");
  kivFormObject* f = open(form);
  Value r = control(form, "R");
  // "Elsewhere" names no resource, and the test expects the cursor to come from the
  // "RolloverCursor" resource instead.
  Value app = Value::wrap(KIV_CONTROL_TYPE, new AppControl(read(R"((table ("Cursor" "Elsewhere")))")));
  auto* a = static_cast<AppControl*>(asControl(app));
  EXPECT_EQ(a->cursor().object(), cursor.object());
  EXPECT_EQ(a->parentForm().object(), form.object());
  // The background is still the image's name as a string, not a loaded image.
  EXPECT_EQ(a->parentBackground().type(), KIV_STRING_TYPE);  // the property as it stands

  // Only the form's active control sets the form's capture.
  EXPECT_EQ(asControl(r)->setFormCapture(1), 0);
  // Once the control is active, the first call sets the capture to 1 and the test expects the
  // second call to give back 1.
  f->setControlActive(r, true);
  EXPECT_EQ(asControl(r)->setFormCapture(1), 0);
  EXPECT_EQ(asControl(r)->setFormCapture(0), 1);
  // Resigning leaves the form with no active control.
  asControl(r)->resign();
  EXPECT_TRUE(f->activeControl().isNil());

  // chooseActive chooses the form's active control.
  f->setControlActive(r, true);
  takeCalls();
  a->chooseActive();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"chosen R"});
}

TEST_F(Controls, TheCursorByValueOrName) {
  Value wait = systemCursor(platform::SystemCursor::wait);
  resource("Busy", wait);
  EXPECT_EQ(asControl(read(R"((control ("Class" "X") ("Cursor" "Busy"))))"))->cursor().object(), wait.object());
  // A name that no resource matches gives nil, as does having no "Cursor" property at all.
  EXPECT_TRUE(asControl(read(R"((control ("Class" "X") ("Cursor" "Missing"))))"))->cursor().isNil());
  EXPECT_TRUE(asControl(read(R"((control ("Class" "X"))))"))->cursor().isNil());
}

// A one-pixel 24-bit bitmap file of one colour.
std::string onePixelBmp(unsigned char r, unsigned char g, unsigned char b) {
  // Appends v as n little-endian bytes; le(s, 58, 4) appends 0x3A, 0, 0, 0.
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string file = "BM";
  le(file, 58, 4);
  le(file, 0, 4);
  le(file, 54, 4);
  for (std::uint32_t v : {40u, 1u, 1u}) le(file, v, 4);
  le(file, 1, 2);
  le(file, 24, 2);
  for (std::uint32_t v : {0u, 4u, 2835u, 2835u, 0u, 0u}) le(file, v, 4);
  // The pixel is written blue, green, red, then one padding byte, making the row four bytes long.
  file += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), 0};
  return file;
}


// The resource manager reads a named file again on every load; the form and its controls keep
// what their properties name, so a redraw does not read and decode the picture again.
TEST_F(Controls, PicturesNamedByFilesAreKeptWhileTheirPropertyNamesThem) {
  // Points file loads at the fixture's temporary directory, where the two bitmaps are written.
  putSetting("SourceDisk", makeString(dir_.string()), false);
  write("a.bmp", onePixelBmp(255, 0, 0));
  write("b.bmp", onePixelBmp(0, 0, 255));
  // Two loads of the same file give two objects, so any reuse seen below comes from the form and
  // the control.
  EXPECT_NE(loadImage(makeString("a.bmp")).object(), loadImage(makeString("a.bmp")).object());

  Value form = read(R"((form ("Class" "RecordingForm") ("Background Image" "a.bmp")))");
  kivFormObject* f = open(form);
  Value background = f->backgroundImage();
  ASSERT_NE(asImage(background), nullptr);
  EXPECT_EQ(f->backgroundImage().object(), background.object());

  Value app = Value::wrap(KIV_CONTROL_TYPE, new AppControl(read(R"((table ("Up" "b.bmp")))")));
  auto* a = static_cast<AppControl*>(asControl(app));
  // The AppControl reaches the background image of the open form, which is the same object the
  // form holds.
  EXPECT_EQ(a->parentBackgroundImage().object(), background.object());
  Value up = a->picture("Up");
  ASSERT_NE(asImage(up), nullptr);
  EXPECT_EQ(a->picture("Up").object(), up.object());
  // A picture property that is absent gives nil.
  EXPECT_TRUE(a->picture("Down").isNil());

  // A property that names another picture gives that one.
  kivPut(app, makeString("Up"), makeString("a.bmp"));
  Value changed = a->picture("Up");
  ASSERT_NE(asImage(changed), nullptr);
  EXPECT_NE(changed.object(), up.object());
  // The mask keeps only the colour bits; red shows that a.bmp was decoded.
  EXPECT_EQ(asImage(changed)->pixels()->pixel(0, 0) & gfx::kRgbMask, 0xFF0000u);

  // Closing lets the form's picture go; the next visit reads it again.
  f->close();
  // After the close, the reopened form loads its background again as a new object.
  open(form);
  EXPECT_NE(f->backgroundImage().object(), background.object());
}

}  // namespace
}  // namespace formtest
