#include <gtest/gtest.h>

#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "guide/controls/ComboBoxControl.h"
#include "guide/controls/ListViewer.h"
#include "guide/controls/TextField.h"
#include "platform/core/input/VirtualKey.h"
#include "tests/guide/controls/ControlsFixture.h"

namespace formtest {
namespace {

class ComboBoxes : public ControlsFixture {
 protected:
  // A combo box "C" at (100, 100), 150 by 20, whose button is its right 20 pixels.
  ComboBoxControl* combo(const std::string& extra = "") {
    openForm(R"((control ("Class" "ComboBoxControl") ("Identifier" "C") ("Hot Spot" (rect 100 100 150 20))
        ("Button Rect" (rect 130 0 20 20)) ("Border" true)
        ("List" (list "Blues" "Country" "Disco" "Electronic" "Folk" "Jazz" "Reggae" "Rock" "Soul")) )" + extra + "))");
    return dynamic_cast<ComboBoxControl*>(asControl(control(form_, "C")));
  }
  std::string text(ComboBoxControl* c) { return std::string(stringView(c->getProperty(makeString("String Value")))); }
  KIVINT index(ComboBoxControl* c) { return kivIntValue(c->getProperty(makeString("Selected Index"))); }
  // Opens the box with a press on its button, then hands it `then` (pointer records and keys)
  // at 20 ms steps; the box's own loop takes them.
  bool pressButtonThen(const std::vector<platform::RawInput>& then) {
    TimedInput& input = timedInput();
    const std::uint32_t now = kivNow();
    input.pointer(now, platform::InputKind::pointerDown, 240, 110);
    input.pointer(now + 10, platform::InputKind::pointerUp, 240, 110);
    std::uint32_t at = now + 20;
    for (platform::RawInput r : then) {
      input.at(at, r);
      at += 20;
    }
    nextEvent(KIV_EVENT_BUTTON_DOWN, -1);
    ComboBoxControl* c = dynamic_cast<ComboBoxControl*>(asControl(control(form_, "C")));
    const bool changed = c->track(240, 110, KIV_FLAG_BUTTON, 1);
    // A press that closes the list leaves its release to the form.
    while (!input.done()) nextEvent(KIV_EVENT_ANY, 50);
    discardEvents(KIV_EVENT_ANY);
    return changed;
  }
  static platform::RawInput pointer(platform::InputKind kind, int x, int y) {
    platform::RawInput r;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.button = platform::PointerButton::left;
    r.state = kind == platform::InputKind::pointerDown ? std::uint32_t{platform::kLeftButtonHeld} : 0u;
    return r;
  }
  // A typed character, or the Down arrow's key press for KIV_KEY_DOWN.
  static platform::RawInput keyRecord(KIVINT character) {
    platform::RawInput r;
    if (character == KIV_KEY_DOWN) {
      r.kind = platform::InputKind::keyDown;
      r.virtualKey = platform::vk::Down;
      return r;
    }
    r.kind = platform::InputKind::character;
    r.character = static_cast<std::uint8_t>(character);
    return r;
  }
  int rowY(ComboBoxControl* c, int row) {
    const gfx::IntRect open = forms::regionBox(c->property("Current Open Rect"));
    const int h = c->listViewer()->lineHeight();
    return open.y + 1 + (row - c->listViewer()->topIndex()) * h + h / 2;
  }
};

TEST_F(ComboBoxes, AttachRewritesLocationAndBuildsTheSubControls) {
  ComboBoxControl* c = combo();
  const gfx::IntRect button = forms::regionBox(c->property("Button Rect"));
  EXPECT_EQ(button, (gfx::IntRect{230, 100, 20, 20}));
  ASSERT_NE(c->listViewer(), nullptr);
  ASSERT_NE(c->titleField(), nullptr);
  EXPECT_EQ(text(c), "");
  EXPECT_EQ(index(c), -1);
}

TEST_F(ComboBoxes, SettingTheListAndTheText) {
  ComboBoxControl* c = combo();
  c->putProperty(makeString("String Value"), makeString("Jazz"));
  EXPECT_EQ(index(c), 5);
  c->putProperty(makeString("String Value"), makeString("Polka"));
  EXPECT_EQ(index(c), -1);
  EXPECT_EQ(text(c), "Polka");
  c->putProperty(makeString("Selected Index"), makeInt(2));
  EXPECT_EQ(text(c), "Disco");
  c->putProperty(makeString("List"), makeList());
  EXPECT_EQ(text(c), "");
  EXPECT_EQ(index(c), -1);
  c->putProperty(makeString("List"), read(R"((list "One" "Two"))"));
  EXPECT_EQ(text(c), "One");
  EXPECT_EQ(index(c), 0);
}

// Closed, the box shows its hairline frame, the line parting the title from its button, and the
// chevron, none of them painted over by the title; and a choice the program sets after the form
// was shown reaches the screen whole.
TEST_F(ComboBoxes, TheClosedBoxKeepsItsFrameAndChevronAndAChoiceSetLaterIsShown) {
  ComboBoxControl* c = combo(R"(("Border Color" 255) ("Text Background Color" 4210752) ("Title Text Color" 16777215))");
  c->draw();
  c->putProperty(makeString("String Value"), makeString("Jazz"));
  EXPECT_EQ(text(c), "Jazz");
  EXPECT_EQ(shown(100, 110), 0xFF0000u);  // the frame's left edge
  EXPECT_EQ(shown(180, 100), 0xFF0000u);  // its top, above the title
  EXPECT_EQ(shown(230, 110), 0xFF0000u);  // the line before the button
  EXPECT_EQ(shown(234, 104), 0x404040u);  // the button's ground
  int chevron = 0;
  for (int y = 101; y < 119; ++y)
    for (int x = 231; x < 249; ++x) chevron += shown(x, y) == 0xFFFFFFu;
  EXPECT_GT(chevron, 6);
}

TEST_F(ComboBoxes, ChoosingAClickedRowReportsAndTheSameRowDoesNot) {
  ComboBoxControl* c = combo(R"(("String Value" "Blues"))");
  // The press opens the list; measured once it is open.
  c->openList();
  const int disco = rowY(c, 2);
  const int blues = rowY(c, 0);
  c->closeList();
  EXPECT_TRUE(pressButtonThen({pointer(platform::InputKind::pointerDown, 150, disco),
                               pointer(platform::InputKind::pointerUp, 150, disco)}));
  EXPECT_EQ(text(c), "Disco");
  EXPECT_FALSE(c->isOpen());
  EXPECT_EQ(drawn(150, disco), kBack);  // the screen under the list is back
  c->putProperty(makeString("String Value"), makeString("Blues"));
  EXPECT_FALSE(pressButtonThen({pointer(platform::InputKind::pointerDown, 150, blues),
                                pointer(platform::InputKind::pointerUp, 150, blues)}));
  EXPECT_EQ(text(c), "Blues");
}

TEST_F(ComboBoxes, EscapeAndAPressOutsideCancel) {
  ComboBoxControl* c = combo(R"(("String Value" "Folk"))");
  EXPECT_FALSE(pressButtonThen({keyRecord(KIV_KEY_DOWN), keyRecord(27)}));
  EXPECT_EQ(text(c), "Folk");
  EXPECT_FALSE(pressButtonThen({pointer(platform::InputKind::pointerDown, 500, 400),
                                pointer(platform::InputKind::pointerUp, 500, 400)}));
  EXPECT_EQ(text(c), "Folk");
  EXPECT_FALSE(c->isOpen());
}

TEST_F(ComboBoxes, TypeAheadAndReturnChooseInTheOpenList) {
  ComboBoxControl* c = combo(R"(("String Value" "Blues"))");
  EXPECT_TRUE(pressButtonThen({keyRecord('r'), keyRecord('o'), keyRecord(13)}));
  EXPECT_EQ(text(c), "Rock");
}

TEST_F(ComboBoxes, TheOpenListShowsWholeRowsWithinTheOpenRect) {
  ComboBoxControl* c = combo();
  c->openList();
  const gfx::IntRect open = forms::regionBox(c->property("Current Open Rect"));
  const int h = c->listViewer()->lineHeight();
  EXPECT_LE(open.height, 5 * 20);
  EXPECT_EQ((open.height - 1) % h, 0);
  c->closeList();
  // With few items it is exactly as tall as they are.
  c->putProperty(makeString("List"), read(R"((list "A" "B"))"));
  c->openList();
  EXPECT_EQ(forms::regionBox(c->property("Current Open Rect")).height, 2 * h + 1);
  c->closeList();
}

TEST_F(ComboBoxes, UpAndDownStepTheChoiceWhileClosed) {
  ComboBoxControl* c = combo(R"(("String Value" "Disco"))");
  form()->setControlActive(control(form_, "C"), true);
  key(KIV_KEY_DOWN);
  EXPECT_EQ(text(c), "Electronic");
  EXPECT_EQ(chosen(), std::vector<std::string>{"C"});
  key(KIV_KEY_UP);
  key(KIV_KEY_UP);
  EXPECT_EQ(text(c), "Country");
}

}  // namespace
}  // namespace formtest
