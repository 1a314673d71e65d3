/*
 * Tests for forms built from the table notation: reading a form from text and printing it back,
 * loading its resource table, hit testing, routing presses, moves and keys to its controls,
 * keeping resources between visits, drawing, and looking up properties. The fixture's read builds
 * a form from text and open opens it. Recorder controls log each call as a string such as "A
 * activate", and takeCalls returns that log and clears it. Tests call takeCalls before the step
 * they check, so the later expectations see only that step's calls. Pixel checks use drawn on the
 * drawing buffer.
 */
#include <gtest/gtest.h>

#include "framework/forms/Perform.h"
#include "framework/object/List.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

using Forms = FormsFixture;

// Five recorders on a form at (10, 20): A and B overlap, C is disabled, D hidden, E has no hot
// spot. B comes after A, so it is drawn over A but loses the overlap to it.
constexpr const char* kOverlapping = R"((form ("Class" "RecordingForm") ("Name" "Overlap")
  ("Origin X" 10) ("Origin Y" 20)
  ("Resource Table" (table ("Control List" (list
    (control ("Class" "Recorder") ("Identifier" "A") ("Hot Spot" (rect 0 0 100 100)))
    (control ("Class" "Recorder") ("Identifier" "B") ("Hot Spot" (rect 50 50 100 100)))
    (control ("Class" "Recorder") ("Identifier" "C") ("Hot Spot" (rect 200 0 50 50)) ("Disabled" true))
    (control ("Class" "Recorder") ("Identifier" "D") ("Hot Spot" (rect 300 0 50 50)) ("Hidden" true))
    (control ("Class" "Recorder") ("Identifier" "E"))))))))";

TEST_F(Forms, NamesAndClassesFromTheTable) {
  struct Case {
    const char* text;
    const char* name;
    const char* className;
  } cases[] = {
      {R"((form ("Name" "Main")))", "Main", "kivFormObject"},
      {R"((form ("Origin X" 3)))", "kivFormObject", "kivFormObject"},
      {R"((form ("Class" "kivDialogObject")))", "kivDialogObject", "kivDialogObject"},
      {R"((form ("Class" "RecordingForm") ("Name" "R")))", "R", "RecordingForm"},
      {R"((form ("Class" "NotRegistered") ("Name" "N")))", "N", "kivFormObject"},
  };
  for (const Case& c : cases) {
    Value form = read(c.text);
    kivFormObject* f = asFormObject(form);
    // ASSERT ends the case at once on a failed cast, because the next lines use f.
    ASSERT_NE(f, nullptr) << c.text;
    EXPECT_EQ(stringView(f->name()), c.name) << c.text;
    EXPECT_EQ(stringView(f->className()), c.className) << c.text;
  }
  // A form whose class is kivDialogObject is built as a dialog, so asDialog finds it.
  EXPECT_NE(asDialog(read(R"((form ("Class" "kivDialogObject")))")), nullptr);
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(Forms, PrintsAsTheFormNotationAndReadsBack) {
  Value form = read(R"((form ("Name" "Main") ("Origin X" 3)))");
  std::string printed(stringView(valueToText(form, true)));
  // rfind with a start of 0 can only match at position 0, so this checks that the text starts with
  // the form notation.
  EXPECT_EQ(printed.rfind("(form (", 0), 0u) << printed;
  Value again = read(printed);
  EXPECT_EQ(stringView(asFormObject(again)->name()), "Main");
  EXPECT_EQ(kivIntValue(kivGet(again, makeString("Origin X"))), 3);
}

// Here "Control List" sits at the top of the form rather than inside a "Resource Table", so
// nothing is loaded. No hit is found at (1, 1), although that point lies inside A's 9 by 9 hot
// spot, and no attach call is logged.
TEST_F(Forms, WithoutAResourceTableAFormGetsNoControls) {
  Value form = read(R"((form ("Control List" (list (control ("Class" "Recorder") ("Identifier" "A") ("Hot Spot" (rect 0 0 9 9)))))))");
  kivFormObject* f = open(form);
  EXPECT_TRUE(f->controlList().isNil());
  EXPECT_TRUE(f->controlAt(1, 1).isNil());
  EXPECT_FALSE(f->hasProperty(makeString("LoadedResourceTable")));
  EXPECT_TRUE(takeCalls().empty());
}

// "First" names a resource in the table, and the list refers to it by (reference "First"). Opening
// the form resolves that reference to the control itself.
TEST_F(Forms, ResourcesLoadOnceResolveReferencesAndGoAtClose) {
  Value form = read(R"((form ("Resource Table" (table
      ("First" (control ("Class" "Recorder") ("Identifier" "A") ("Hot Spot" (rect 0 0 9 9))))
      ("Control List" (list (reference "First") (control ("Class" "Recorder") ("Identifier" "B")))))))))");
  kivFormObject* f = open(form);
  EXPECT_TRUE(f->hasProperty(makeString("LoadedResourceTable")));
  ASSERT_EQ(kivCount(f->controlList()), 2);
  // The reference in the list has become the control it names.
  EXPECT_EQ(kivGet(f->controlList(), 0).type(), KIV_CONTROL_TYPE);
  EXPECT_EQ(identifierOf(f->controlAt(5, 5)), "A");
  // A second load finds the marker property already set, so each control is attached once, not
  // twice.
  f->loadResources();  // already loaded: nothing is built again
  auto log = takeCalls();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A attach"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B attach"), 1);

  f->close();
  EXPECT_FALSE(f->hasProperty(makeString("LoadedResourceTable")));
  EXPECT_TRUE(f->controlList().isNil());
  EXPECT_TRUE(f->loadedResources().isNil());
}

// In the first case both controls are true, so the later B wins. In the second, B's 1 is not a
// boolean true, so A wins. In the third, B is disabled, so A wins. In the last, the string "true"
// counts for nothing and no control is active, so the identifier is "".
TEST_F(Forms, AutoActivationTakesTheLastActivatableBooleanTrue) {
  struct Case {
    const char* controls;
    const char* active;
  } cases[] = {
      {R"((control ("Class" "Recorder") ("Identifier" "A") ("Auto Activate" true))
          (control ("Class" "Recorder") ("Identifier" "B") ("Auto Activate" true)))", "B"},
      {R"((control ("Class" "Recorder") ("Identifier" "A") ("Auto Activate" true))
          (control ("Class" "Recorder") ("Identifier" "B") ("Auto Activate" 1)))", "A"},
      {R"((control ("Class" "Recorder") ("Identifier" "A") ("Auto Activate" true))
          (control ("Class" "Recorder") ("Identifier" "B") ("Auto Activate" true) ("Disabled" true)))", "A"},
      {R"((control ("Class" "Recorder") ("Identifier" "A") ("Auto Activate" "true")))", ""},
  };
  for (const Case& c : cases) {
    Value form = read(std::string(R"((form ("Resource Table" (table ("Control List" (list )") + c.controls + ")))))");
    kivFormObject* f = open(form);
    EXPECT_EQ(identifierOf(f->activeControl()), c.active) << c.controls;
    // Building the list makes no activation call; opening activates the one active control.
    auto log = takeCalls();
    // *c.active is the first character, so an empty expected name means no activation call is
    // expected.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with(" activate"); }),
              *c.active ? 1 : 0)
        << c.controls;
    if (*c.active) {
      EXPECT_TRUE(isTrue(kivGet(f->activeControl(), makeString("Active"))));
    }
  }
}

// The form's origin is subtracted first: (15, 25) becomes (5, 5). (70, 80) becomes (60, 60), which
// lies in both A (0 to 100) and B (50 to 150); A is earlier in the list, so it wins. (160, 170)
// becomes (150, 150), B's edge, which is inside. (161, 171) becomes (151, 151), which is outside.
TEST_F(Forms, HitTestingSkipsDisabledHiddenAndShapelessControls) {
  kivFormObject* f = open(read(kOverlapping));
  struct Case {
    int x, y;  // screen pixels; the form lies at (10, 20)
    const char* hit;
  } cases[] = {
      {15, 25, "A"},    {70, 80, "A"},    // inside A, and inside the overlap of A and B
      {150, 160, "B"},  {160, 170, "B"},  // B alone; its right and bottom edges belong to it
      {161, 171, ""},   {5, 25, ""},      // past B; left of the form's origin
      {220, 30, ""},    {320, 30, ""},    // C is disabled, D hidden
  };
  for (const Case& c : cases) EXPECT_EQ(identifierOf(f->controlAt(c.x, c.y)), c.hit) << c.x << "," << c.y;
  // A control without a hot spot has no extent.
  Value e = control(f->self(), "E");
  // The four extents add up to 0, so a control without a hot spot reads as having no size.
  EXPECT_EQ(kivLeft(e) + kivTop(e) + kivWidth(e) + kivHeight(e), 0);
}

// "Track Result" decides whether a release counts as a choice: true for A gives "chosen A", false
// for B gives none. Track points are in form coordinates, so (70, 80) becomes 60,60. Pressing B
// deactivates A before activating B.
TEST_F(Forms, APressActivatesTracksInFormCoordinatesAndChooses) {
  kivFormObject* f = open(read(kOverlapping));
  takeCalls();
  kivPut(control(f->self(), "A"), makeString("Track Result"), makeBool(true));
  kivPut(control(f->self(), "B"), makeString("Track Result"), makeBool(false));
  f->mouseDown(70, 80, KIV_FLAG_BUTTON, 1);  // the overlap: A
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A activate", "A track 60,60", "chosen A"}));
  f->mouseDown(150, 160, KIV_FLAG_BUTTON, 1);  // B tracks and is released outside
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A deactivate", "B activate", "B track 140,140"}));
  // A press on the disabled C or on empty space makes no calls and leaves B active.
  f->mouseDown(220, 30, KIV_FLAG_BUTTON, 1);  // the disabled C: nothing at all
  f->mouseDown(600, 400, KIV_FLAG_BUTTON, 1);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(identifierOf(f->activeControl()), "B");
}

// Enter calls get form coordinates, so (20, 30) becomes 10,10. A leave call gets the token from
// that control's enter. A move within the same control makes no call.
TEST_F(Forms, RolloverEntersAndLeavesEnabledControlsOnly) {
  kivFormObject* f = open(read(kOverlapping));
  takeCalls();
  f->mouseMove(20, 30, 0);  // onto A
  f->mouseMove(25, 35, 0);  // still A: no new calls
  f->mouseMove(150, 160, 0);  // onto B
  f->mouseMove(220, 30, 0);  // onto the disabled C: B is left, C never entered
  f->mouseMove(15, 25, 0);   // A again
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A enter 10,10", "A leave A token", "B enter 140,140",
                                                   "B leave B token", "A enter 5,5"}));
  // A control disabled while the pointer is on it gets no leave call; its token is dropped.
  f->enableControl(control(f->self(), "A"), false);
  f->mouseMove(600, 400, 0);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(f->rolloverControl().isNil());
}

TEST_F(Forms, CaptureSendsPressesToTheActiveControlAndIgnoresMoves) {
  kivFormObject* f = open(read(kOverlapping));
  Value b = control(f->self(), "B");
  kivPut(b, makeString("Track Result"), makeBool(true));
  f->setControlActive(b, true);
  // In this state setCapture returns 0.
  EXPECT_EQ(f->setCapture(1), 0);
  takeCalls();
  f->mouseMove(20, 30, 0);
  // With capture on, a move makes no enter call. A press far outside every control, at form point
  // (590, 380), still goes to the active B, which tracks it and is chosen.
  f->mouseDown(600, 400, KIV_FLAG_BUTTON, 1);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"B track 590,380", "chosen B"}));
  // Without an active control the capture flag changes nothing.
  f->setControlActive(b, false);
  f->mouseMove(20, 30, 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"B deactivate", "A enter 10,10"}));
}

// Each pass opens a fresh form, so hiding and disabling are each checked from the same start.
TEST_F(Forms, DisablingOrHidingTheActiveControlFirstDeactivatesIt) {
  for (bool hide : {false, true}) {
    kivFormObject* f = open(read(kOverlapping));
    Value a = control(f->self(), "A");
    f->setControlActive(a, true);
    takeCalls();
    if (hide) {
      f->hideControl(a, true);
    } else {
      f->enableControl(a, false);
    }
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"A deactivate"});
    EXPECT_TRUE(f->activeControl().isNil());
    EXPECT_TRUE(isTrue(kivGet(a, makeString(hide ? "Hidden" : "Disabled"))));
    // Screen (20, 30) is form (10, 10), inside A; a disabled or hidden A no longer takes the hit.
    EXPECT_TRUE(f->controlAt(20, 30).isNil());
    // Nothing is redrawn by either.
    f->setControlActive(a, true);
    EXPECT_TRUE(f->activeControl().isNil());
  }
}

TEST_F(Forms, KeysGoToTheActiveControlAndAHandledKeyChoosesIt) {
  kivFormObject* f = open(read(kOverlapping));
  takeCalls();
  // Return with no active control goes nowhere.
  f->keyDown(13, 0);  // nothing is active
  EXPECT_TRUE(takeCalls().empty());
  f->setControlActive(control(f->self(), "B"), true);
  takeCalls();
  f->keyDown('x', 0);
  f->keyDown(13, 0);
  // Both keys reach B, but only Return, the key B handles, makes it chosen.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"B key 120", "B key 13", "chosen B"}));
  f->sendToActiveControl(makeString("hello"), kivNil);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"B receive hello"});
}

// SourceDisk points at the test directory, so the table file name given as "Resource Table" is
// read from there. With retain on, close keeps the list, and the reopened form hands back the same
// control with its "Visited" mark. With retain off, the list is dropped and a new control is
// built.
TEST_F(Forms, RetainedResourcesKeepTheControlsOfTheLastVisit) {
  putSetting("SourceDisk", makeString(dir_.string()), false);
  write("buttons.tbl", R"((table ("Control List" (list (control ("Class" "Recorder") ("Identifier" "A") ("Hot Spot" (rect 0 0 9 9)))))))");
  for (bool retain : {true, false}) {
    Value form = read(std::string(R"((form ("Resource Table" "buttons.tbl") ("Retain Resources" )") +
                      (retain ? "true" : "false") + "))");
    kivFormObject* f = open(form);
    Value first = control(form, "A");
    kivPut(first, makeString("Visited"), makeBool(true));
    f->close();
    EXPECT_EQ(f->controlList().isNil(), !retain);
    f->open(kivNil);
    Value second = control(form, "A");
    EXPECT_EQ(second.object() == first.object(), retain);
    EXPECT_EQ(isTrue(kivGet(second, makeString("Visited"))), retain);
  }
}

TEST_F(Forms, OpeningDrawsTheBackgroundAndTheVisibleControlsInOrder) {
  solidImage("Sky", 320, 200, 0x2040A0);
  Value form = read(R"((form ("Background Image" "Sky") ("Resource Table" (table ("Control List" (list
      (control ("Class" "Recorder") ("Identifier" "A"))
      (control ("Class" "Recorder") ("Identifier" "B") ("Hidden" true))
      (control ("Class" "Recorder") ("Identifier" "C"))))))))");
  kivFormObject* f = open(form);
  // The form takes its size from its background image.
  EXPECT_EQ(f->width(), 320);
  EXPECT_EQ(f->height(), 200);
  EXPECT_EQ(drawn(0, 0), 0x2040A0u);
  EXPECT_EQ(drawn(319, 199), 0x2040A0u);
  auto log = takeCalls();
  std::erase_if(log, [](const std::string& s) { return s.ends_with(" attach"); });
  // Attach calls are filtered out. The hidden B is skipped, and the others are drawn in list
  // order.
  EXPECT_EQ(log, (std::vector<std::string>{"A draw", "C draw"}));
  kivPerform(form, "Draw");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A draw", "C draw"}));
  // An unknown message returns nil and makes no calls.
  EXPECT_TRUE(kivPerform(form, "Unknown").isNil());
  EXPECT_TRUE(takeCalls().empty());
}

// The form lies at (100, 50). (130, 60) is form x 30, in the unmasked right half, so it is red.
// (105, 60) is form x 5, under the white half of the mask, so the black screen stays. (99, 60)
// lies outside the form.
TEST_F(Forms, ADialogStyleFormDrawsItsMaskedBackgroundAtItsOrigin) {
  dc().offscreen().fill(0x000000);
  solidImage("Panel", 40, 30, 0xFF0000);
  // The mask hides the panel's left half (white in a mask keeps the screen).
  gfx::Surface maskPixels = gfx::Surface::create(40, 30, 0x000000);
  maskPixels.fillRect({0, 0, 20, 30}, 0xFFFFFF);
  resource("PanelMask", makeContextImage(std::move(maskPixels), kivNil));
  open(read(R"((form ("Dialog" true) ("Origin X" 100) ("Origin Y" 50)
      ("Background Image" "Panel") ("Background Mask Image" "PanelMask")))"));
  EXPECT_EQ(drawn(130, 60), 0xFF0000u);
  EXPECT_EQ(drawn(105, 60), 0x000000u);
  EXPECT_EQ(drawn(99, 60), 0x000000u);
  // Opening a dialog style form moves the drawing origin to the form's origin.
  EXPECT_EQ(dc().origin(), (gfx::Point{100, 50}));
  // A form without a background takes the media area's size.
  kivFormObject* plain = open(read(R"((form ("Name" "Plain")))"));
  EXPECT_EQ(plain->width(), 640);
  EXPECT_EQ(plain->height(), 480);
}

TEST_F(Forms, FormsAndControlsReadAndWriteLikeTables) {
  Value form = read(R"((form ("Name" "T") ("Resource Table" (table ("Shared" 1) ("Control List" (list))))))");
  kivFormObject* f = open(form);
  // A key that is not in the form's own data is looked up in its loaded resources.
  EXPECT_EQ(kivIntValue(kivGet(form, makeString("Shared"))), 1);  // from the loaded resources
  kivPut(form, makeString("Shared"), makeInt(2));                  // written into the data
  EXPECT_EQ(kivIntValue(kivGet(form, makeString("Shared"))), 2);
  // Removing the key from the data lets the resource's 1 show through again.
  kivRemoveKey(form, makeString("Shared"));  // removed from the data only
  EXPECT_EQ(kivIntValue(kivGet(form, makeString("Shared"))), 1);
  f->putResource(makeString("Added"), makeInt(5));
  EXPECT_TRUE(kivContainsKey(form, makeString("Added")));
  // loadResource finds "Added" because the current form answers property lookup.
  EXPECT_EQ(kivIntValue(loadResource("Added")), 5);  // the current form answers property lookup
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

}  // namespace
}  // namespace formtest
