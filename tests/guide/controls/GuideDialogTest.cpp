/*
 * Tests the guide's dialog classes: Tab focus order, Return and Escape, the command words of
 * buttons, select dialogs, cascade menus and the message dialog. Each dialog is built as resource
 * text and handed to `read`. Probe logs every action performed on it into the fixture's `calls()`,
 * so tests can see which controls were drawn or sent an action. Input is either posted as a key
 * event or queued with time stamps in `timedInput()` before `runDialog` starts, and the dialog's
 * own loop consumes it. SelectDialogs and CascadeMenus build on GuideDialogs, each adding menu
 * resources.
 */
#include <gtest/gtest.h>

#include "framework/forms/AppControl.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "guide/controls/GuideControls.h"
#include "guide/controls/GuideDialogs.h"
#include "guide/controls/GuideDlg.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/SelectDlg.h"
#include "guide/controls/TextLabel.h"
#include "tests/forms/FormsFixture.h"

namespace formtest {
namespace {

// An application control that logs the actions performed on it.
class Probe : public AppControl {
 public:
  using AppControl::AppControl;
  // Registered in SetUp, so a resource with ("Class" "Probe") is built from it, and `newInstance`
  // gives each control its own Probe.
  Value className() const override { return makeString("Probe"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_CONTROL_TYPE, new Probe(data)); }
  // Logs "<Identifier> <action>" (for example "B Draw") before handing the action to AppControl,
  // so the control behaves normally while the tests read the log.
  Value perform(const Value& action, const Value& data) override {
    calls().push_back(std::string(stringView(property("Identifier"))) + " " + std::string(stringView(action)));
    return AppControl::perform(action, data);
  }
};

// A list viewer stand-in: the class name is what the dialog looks at.
class FakeList : public Probe {
 public:
  using Probe::Probe;
  // Reports the list viewer's class name but keeps Probe's logging, so a dialog treats it as a
  // list and the "SimulateDoubleClick" it is sent shows in the log. It is never registered: the
  // test places an instance directly as a resource.
  Value className() const override { return makeString("kivListViewer"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_CONTROL_TYPE, new FakeList(data)); }
};

class GuideDialogs : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    registerGuideControls();
    registerGuideDialogs();
    // The prototype gets an empty table; real controls come from `newInstance` with their resource
    // data.
    registerClass(new Probe(makeTable()));
    // "Panel" is every dialog's background, "Entry" the button picture, and "Lit" the highlight of
    // a cascade entry.
    solidImage("Panel", 200, 100, 0x203040);
    solidImage("Entry", 60, 20, 0x406080);
    solidImage("Lit", 60, 20, 0xE9A23B);
  }
  // A GuideDlg at (100, 100) with the controls given, in list order.
  Value dialog(const std::string& controls, const std::string& extra = "") {
    // The origin is (100, 100), and hot spots are offset by it: a button at (10, 40), 60 by 20,
    // covers x 110 to 170 and y 140 to 160 on screen.
    return read(R"((form ("Class" "GuideDlg") ("Name" "Ask") ("Origin X" 100) ("Origin Y" 100)
        ("Background Image" "Panel") )" + extra + R"(
        ("Resource Table" (table ("Control List" (list )" + controls + "))))))");
  }
  // A 20 by 10 probe at (x, y); `extra` lands inside the control's own parentheses.
  static std::string probe(const std::string& id, int x, int y, const std::string& extra = "") {
    return R"((control ("Class" "Probe") ("Identifier" ")" + id + R"(") ("Hot Spot" (rect )" + std::to_string(x) + " " +
           std::to_string(y) + " 20 10)) " + extra + ")";
  }
  static std::string button(const std::string& id, int x, int y, const std::string& extra = "") {
    return R"((control ("Class" "kivButton") ("Identifier" ")" + id + R"(") ("Hot Spot" (rect )" + std::to_string(x) + " " +
           std::to_string(y) + R"( 60 20)) ("Button Image" "Entry") )" + extra + ")";
  }
  // Gives "none" when there is no form object or no control has the focus, so a focus-less dialog
  // can be compared like any other.
  std::string activeId(const Value& d) {
    const kivFormObject* f = asFormObject(d);
    return f && !f->activeControl().isNil() ? identifierOf(f->activeControl()) : "none";
  }
  // The identifiers the focus visits on `keys` Tab presses (flags for each).
  std::vector<std::string> tabs(const Value& d, const std::vector<KIVINT>& flags) {
    // Sends Tab (code 9) once for each entry of `flags`, recording the focus after each press.
    std::vector<std::string> seen;
    for (KIVINT f : flags) {
      asFormObject(d)->keyDown(9, f);
      seen.push_back(activeId(d));
    }
    return seen;
  }
  bool accepted(const Value& result) { return isTrue(kivGet(result, "Accepted")); }
};

// Reading order here is C (10, 10), then A (10, 50), then B (80, 50). Forward from no focus gives
// C A B C. Shift+Tab then starts from C and gives B A C.
TEST_F(GuideDialogs, TabFollowsReadingOrderAndWrapsBothWays) {
  // Listed out of reading order: C is top left, A below it, B to the right of A.
  Value d = dialog(probe("A", 10, 50) + probe("B", 80, 50) + probe("C", 10, 10));
  open(d);
  EXPECT_EQ(tabs(d, {0, 0, 0, 0}), (std::vector<std::string>{"C", "A", "B", "C"}));
  EXPECT_EQ(tabs(d, {KIV_FLAG_SHIFT, KIV_FLAG_SHIFT, KIV_FLAG_SHIFT}), (std::vector<std::string>{"B", "A", "C"}));
  // With no focus Shift+Tab starts at the last control.
  Value e = dialog(probe("A", 10, 50) + probe("B", 80, 50) + probe("C", 10, 10));
  open(e);
  EXPECT_EQ(tabs(e, {KIV_FLAG_SHIFT}), (std::vector<std::string>{"B"}));
  // The control that gets the focus is drawn so that it shows it.
  EXPECT_NE(std::find(calls().begin(), calls().end(), "B Draw"), calls().end());
}

TEST_F(GuideDialogs, TabOrderPropertyWinsAndSkipsNoTabAndDisabled) {
  // "Tab Order" D C B OK A drops B (NoTab) and C (Disabled), which leaves D OK A and then wraps to
  // D. D is kept because its NoTab is false.
  Value d = dialog(probe("A", 10, 10) + probe("B", 40, 10, R"(("NoTab" true))") + probe("C", 70, 10, R"(("Disabled" true))") +
                       probe("D", 100, 10, R"(("NoTab" false))") + button("OK", 10, 60, R"(("Action" "OK"))"),
                   R"(("Tab Order" (list "D" "C" "B" "OK" "A")))");
  open(d);
  // Buttons are reached like any other control.
  EXPECT_EQ(tabs(d, {0, 0, 0, 0}), (std::vector<std::string>{"D", "OK", "A", "D"}));
  // A single control that takes the focus keeps it.
  Value single = dialog(probe("Only", 10, 10) + probe("Off", 10, 60, R"(("NoTab" true))"));
  open(single);
  EXPECT_EQ(tabs(single, {0, 0}), (std::vector<std::string>{"Only", "Only"}));
}

TEST_F(GuideDialogs, TabWorksWithoutEnableTabbingAndDoesNothingWhenNothingTakesTheFocus) {
  // This dialog has no "EnableTabbing", and Tab still moves the focus.
  Value plain = dialog(probe("A", 10, 10) + button("OK", 10, 60));
  open(plain);
  EXPECT_EQ(tabs(plain, {0, 0}), (std::vector<std::string>{"A", "OK"}));
  // With every control either NoTab or Hidden, Tab leaves the focus empty and reports no error.
  Value none = dialog(probe("B", 40, 40, R"(("NoTab" true))") + probe("C", 70, 40, R"(("Hidden" true))"));
  open(none);
  EXPECT_EQ(tabs(none, {0}), (std::vector<std::string>{"none"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(GuideDialogs, ReturnAcceptsAndEscapeCancelsWhateverHasTheFocus) {
  struct Case {
    const char* name;
    KIVINT key;
    std::string focus;
    bool accepted;
  } cases[] = {
      {"Return, no focus", 13, "", true},
      {"Escape, no focus", 27, "", false},
      {"Return on a field", 13, R"(("Auto Activate" true))", true},
      {"Escape on a field", 27, R"(("Auto Activate" true))", false},
  };
  for (const Case& c : cases) {
    resource("Ask", dialog(probe("A", 10, 10, c.focus)));
    // The key is posted before `runDialog`, so the dialog's loop takes it as its first event.
    post(KIV_EVENT_KEY, 0, 0, c.key);
    Value r = runDialog(makeString("Ask"));
    EXPECT_EQ(accepted(r), c.accepted) << c.name;
    // The result table holds exactly one entry in each case.
    EXPECT_EQ(kivCount(r), 1) << c.name;
  }
}

TEST_F(GuideDialogs, ReturnPressesTheFocusedButtonSoAFocusedCancelCancels) {
  // The Cancel button is auto-activated, so Return presses it and the dialog ends unaccepted. The
  // second dialog focuses OK instead and is accepted.
  resource("Ask", dialog(button("OK", 10, 60, R"(("Action" "OK"))") +
                         button("Cancel", 100, 60, R"(("Action" "CANCEL") ("Auto Activate" true))")));
  post(KIV_EVENT_KEY, 0, 0, 13);
  EXPECT_FALSE(accepted(runDialog(makeString("Ask"))));
  resource("Ask", dialog(button("OK", 10, 60, R"(("Action" "OK") ("Auto Activate" true))")));
  post(KIV_EVENT_KEY, 0, 0, 13);
  EXPECT_TRUE(accepted(runDialog(makeString("Ask"))));
}

TEST_F(GuideDialogs, ReturnOnAFocusedListDoubleClicksItFirstWhenTabbingIsOn) {
  for (bool tabbing : {true, false}) {
    // The list comes in as a resource reference. Its "Auto Activate" gives it the focus, which the
    // assertion below checks.
    resource("TheList", Value::wrap(KIV_CONTROL_TYPE, new FakeList(read(
        R"((table ("Class" "kivListViewer") ("Identifier" "L") ("Hot Spot" (rect 10 10 50 50)) ("Auto Activate" true))))"))));
    Value d = dialog(R"((reference "TheList"))", tabbing ? R"(("EnableTabbing" true))" : "");
    open(d);
    ASSERT_EQ(activeId(d), "L");
    takeCalls();
    asFormObject(d)->keyDown(13, 0);
    auto log = takeCalls();
    // One double click is logged only when EnableTabbing is on. In both cases Return still ends
    // the dialog accepted.
    EXPECT_EQ(std::count(log.begin(), log.end(), "L SimulateDoubleClick"), tabbing ? 1 : 0) << tabbing;
    EXPECT_TRUE(asGuideDlg(d)->isDone());
    EXPECT_TRUE(asGuideDlg(d)->accepted());
  }
}

TEST_F(GuideDialogs, CommandWordsOfButtons) {
  struct Case {
    const char* action;
    bool ends;
    bool accepted;
  } cases[] = {{"OK", true, true}, {"CANCEL", true, false}, {"close", true, true}, {"HELP", false, false}, {"CLEAR", false, false}};
  for (const Case& c : cases) {
    Value d = dialog(button("B", 10, 10, std::string(R"(("Action" ")") + c.action + "\")"));
    GuideDlg* g = asGuideDlg(d);
    open(d);
    g->controlChosen(control(d, "B"));
    EXPECT_EQ(g->isDone(), c.ends) << c.action;
    // Acceptance means nothing for a dialog that goes on, so it is checked only when the dialog
    // ends.
    if (c.ends) {
      EXPECT_EQ(g->accepted(), c.accepted) << c.action;
    }
  }
}

// Select dialogs: a 200 by 100 menu at (100, 100) with two entries.
class SelectDialogs : public GuideDialogs {
 protected:
  // With the origin at (100, 100), Play covers x 110 to 170, y 110 to 130, and Stop covers y 140
  // to 160.
  Value menu(const std::string& cls = "SelectDlg") {
    return read(R"((form ("Class" ")" + cls + R"(") ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Panel")
        ("Resource Table" (table ("Control List" (list )" + button("Play", 10, 10) + button("Stop", 10, 40) + "))))))");
  }
  Value clickAt(const Value& dialogOrName, int x, int y, const Value& data = kivNil) {
    // The press and release are stamped 10 and 20 ms ahead, so they arrive only after `runDialog`
    // has opened the dialog.
    TimedInput& input = timedInput();
    const std::uint32_t now = kivNow();
    input.pointer(now + 10, platform::InputKind::pointerDown, x, y);
    input.pointer(now + 20, platform::InputKind::pointerUp, x, y);
    return runDialog(dialogOrName, data);
  }
};

TEST_F(SelectDialogs, AClickChoosesItsIdentifierAndAPressOutsideCancels) {
  resource("Menu", menu());
  // (120, 145) falls inside Stop.
  Value chosen = clickAt(makeString("Menu"), 120, 145);
  EXPECT_TRUE(accepted(chosen));
  EXPECT_EQ(stringView(kivGet(chosen, "Selection")), "Stop");
  EXPECT_FALSE(isTrue(kivGet(chosen, "Click Cancel")));

  // (20, 20) lies outside the dialog, which cancels it with an empty selection and sets "Click
  // Cancel".
  Value outside = clickAt(makeString("Menu"), 20, 20);
  EXPECT_FALSE(accepted(outside));
  EXPECT_EQ(stringView(kivGet(outside, "Selection")), "");
  EXPECT_TRUE(isTrue(kivGet(outside, "Click Cancel")));
}

TEST_F(SelectDialogs, ADisabledEntryCannotBeChosenAndAnOtherControlIsABadType) {
  resource("Menu", menu());
  // "Nothing" names no entry and causes no error. The first press, on Stop, is ignored, so the
  // second, on Play, decides.
  Value data = read(R"((table ("Disabled List" (list "Stop" "Nothing"))))");
  TimedInput& input = timedInput();
  const std::uint32_t now = kivNow();
  input.pointer(now + 10, platform::InputKind::pointerDown, 120, 145);  // "Stop": disabled
  input.pointer(now + 20, platform::InputKind::pointerUp, 120, 145);
  input.pointer(now + 30, platform::InputKind::pointerDown, 120, 115);  // "Play"
  input.pointer(now + 40, platform::InputKind::pointerUp, 120, 115);
  Value r = runDialog(makeString("Menu"), data);
  EXPECT_EQ(stringView(kivGet(r, "Selection")), "Play");
  EXPECT_TRUE(errors_.empty()) << errors_.last();

  resource("Menu2", read(R"((form ("Class" "SelectDlg") ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Panel")
      ("Resource Table" (table ("Control List" (list )" + probe("Notes", 10, 10) + "))))))"));
  // Escape ends the dialog. The error itself comes from putting a non-button control on the
  // "Disabled List".
  post(KIV_EVENT_KEY, 0, 0, 27);
  runDialog(makeString("Menu2"), read(R"((table ("Disabled List" (list "Notes"))))"));
  EXPECT_EQ(errors_.take(), "Bad type for argument 1 of kivButtonPointer(textFieldCtrl).");
}

// Cascade menus: "Top" at (100, 100) has entries "More" (0..200 x 0..20) with a submenu "Sub" at
// (300, 100), and a plain button "Play".
class CascadeMenus : public SelectDialogs {
 protected:
  void SetUp() override {
    SelectDialogs::SetUp();
    // Sub's Deep button sits on screen at x 310 to 370, y 110 to 130.
    resource("Sub", read(R"((form ("Class" "CascadeMenuDlg") ("Name" "Sub") ("Origin X" 300) ("Origin Y" 100) ("Background Image" "Panel")
        ("Resource Table" (table ("Control List" (list )" + button("Deep", 10, 10) + "))))))"));
    // The cascade rect covers x 100 to 300, y 100 to 120, and Play covers x 110 to 170, y 160 to
    // 180.
    resource("Top", read(R"((form ("Class" "CascadeMenuDlg") ("Name" "Top") ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Panel")
        ("Resource Table" (table
          ("Cascade Tables" (list (table ("Rect" (rect 0 0 200 20)) ("Submenu" "Sub") ("Highlight Image" "Lit"))))
          ("Control List" (list )" + button("Play", 10, 60) + "))))))"));
  }
};

TEST_F(CascadeMenus, AChoiceInTheSubmenuClosesTheWholeChain) {
  TimedInput& input = timedInput();
  const std::uint32_t now = kivNow();
  // Moving onto the cascade rect opens Sub with no press.
  input.pointer(now + 10, platform::InputKind::pointerMove, 150, 110);  // onto "More": Sub opens
  input.pointer(now + 20, platform::InputKind::pointerMove, 320, 115);
  input.pointer(now + 30, platform::InputKind::pointerDown, 320, 115);  // "Deep"
  input.pointer(now + 40, platform::InputKind::pointerUp, 320, 115);
  Value r = runDialog(makeString("Top"), makeTable());
  EXPECT_TRUE(accepted(r));
  EXPECT_EQ(stringView(kivGet(r, "Selection")), "Deep");
  EXPECT_TRUE(input.done());
  // After the choice no form is current and both menus' areas read 0, so the whole chain has
  // closed and been erased.
  EXPECT_EQ(app_.currentForm.isNil(), true);
  // Both menus are gone from the screen.
  EXPECT_EQ(drawn(150, 110), 0u);
  EXPECT_EQ(drawn(320, 115), 0u);
}

TEST_F(CascadeMenus, MovingBackOntoTheParentClosesOnlyTheSubmenu) {
  TimedInput& input = timedInput();
  const std::uint32_t now = kivNow();
  input.pointer(now + 10, platform::InputKind::pointerMove, 150, 110);  // Sub opens
  // (150, 170) lies on Top but outside the cascade rect, which closes Sub and leaves Top running
  // for the press on Play.
  input.pointer(now + 20, platform::InputKind::pointerMove, 150, 170);  // back on Top, below the entry
  input.pointer(now + 30, platform::InputKind::pointerDown, 120, 165);  // "Play" on Top
  input.pointer(now + 40, platform::InputKind::pointerUp, 120, 165);
  Value r = runDialog(makeString("Top"), kivNil);  // without data: the menu makes its own table
  EXPECT_EQ(stringView(kivGet(r, "Selection")), "Play");
  EXPECT_TRUE(errors_.empty()) << errors_.last();
}

TEST_F(CascadeMenus, APressOutsideEveryMenuCancelsTheChain) {
  TimedInput& input = timedInput();
  const std::uint32_t now = kivNow();
  input.pointer(now + 10, platform::InputKind::pointerMove, 150, 110);
  // (600, 400) lies outside both Top and Sub.
  input.pointer(now + 20, platform::InputKind::pointerDown, 600, 400);
  input.pointer(now + 30, platform::InputKind::pointerUp, 600, 400);
  Value r = runDialog(makeString("Top"), makeTable());
  EXPECT_FALSE(accepted(r));
  // The submenu was cancelled by the press; the menu above it only by its submenu.
  EXPECT_FALSE(isTrue(kivGet(r, "Click Cancel")));
  EXPECT_EQ(stringView(kivGet(r, "Selection")), "");
}

TEST_F(GuideDialogs, ShowMessagePutsTheTextInTheLabelAndKeepsTheResourceTextOtherwise) {
  resource("MessageDlg", read(R"((form ("Class" "MessageDlg") ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Panel")
      ("Resource Table" (table
        ("Message Text" (control ("Class" "TextLabel") ("Identifier" "Text") ("Text Area" (rect 10 10 180 40)) ("Default Text" "Default")))
        ("Control List" (list (reference "Message Text") )" + button("OK", 10, 60) + button("Cancel", 100, 60) + "))))))"));
  // Return is posted first, so the modal `ShowMessage` returns, and no form is current afterward.
  post(KIV_EVENT_KEY, 0, 0, 13);
  ShowMessage(makeString("Disc not found"));  // Return ends it
  EXPECT_EQ(app_.currentForm.isNil(), true);
  Value dlg = loadResource("MessageDlg");
  // Opening with a string puts it in the "Message Text" label.
  open(dlg, makeString("Disc not found"));
  TextLabel* label = TextLabelPointer(asFormObject(dlg)->getProperty(makeString("Message Text")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(stringView(label->text()), "Disc not found");
  // A fresh dialog given something other than a string keeps its resource text.
  resource("MessageDlg", read(R"((form ("Class" "MessageDlg") ("Origin X" 100) ("Origin Y" 100) ("Background Image" "Panel")
      ("Resource Table" (table
        ("Message Text" (control ("Class" "TextLabel") ("Identifier" "Text") ("Text Area" (rect 10 10 180 40)) ("Default Text" "Default")))
        ("Control List" (list (reference "Message Text") )" + button("OK", 10, 60) + button("Cancel", 100, 60) + "))))))"));
  dlg = loadResource("MessageDlg");
  open(dlg, makeInt(5));
  label = TextLabelPointer(asFormObject(dlg)->getProperty(makeString("Message Text")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(stringView(label->text()), "Default");
  // The buttons answer by identifier: "Cancel" cancels.
  asGuideDlg(dlg)->controlChosen(control(dlg, "Cancel"));
  EXPECT_FALSE(asGuideDlg(dlg)->accepted());
  EXPECT_TRUE(asGuideDlg(dlg)->isDone());
}

}  // namespace
}  // namespace formtest
