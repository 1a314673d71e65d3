/*
 * Feeds raw platform input to InputTranslator and checks the kivEvents its callback receives: key
 * codes, Alt and system keys, click counting, pointer moves and drags, the wheel and refused
 * characters. The fixture stamps each raw input with its own now, so a test sets now to place
 * presses in time, and keeps every event in order in events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/InputTranslator.h"
#include "platform/core/input/VirtualKey.h"

namespace {

using platform::InputKind;
using platform::RawInput;
namespace vk = platform::vk;

class Translation : public ::testing::Test {
 protected:
  // translator_ is declared after events, so the vector its callback appends to exists before the
  // translator is built.
  Translation() : translator_([this](const kivEvent& e) { events.push_back(e); }) {}

  RawInput raw(InputKind kind, std::uint32_t state = 0) {
    RawInput r;
    r.kind = kind;
    r.state = state;
    r.timeMs = now;
    return r;
  }
  void keyDown(std::uint32_t key, std::uint32_t state = 0) {
    RawInput r = raw(InputKind::keyDown, state);
    r.virtualKey = key;
    translator_.translate(r);
  }
  void keyUp(std::uint32_t key, std::uint32_t state = 0) {
    RawInput r = raw(InputKind::keyUp, state);
    r.virtualKey = key;
    translator_.translate(r);
  }
  void character(std::uint8_t c, std::uint32_t state = 0) {
    RawInput r = raw(InputKind::character, state);
    r.character = c;
    translator_.translate(r);
  }
  void pointer(InputKind kind, int x, int y) {
    RawInput r = raw(kind);
    r.x = x;
    r.y = y;
    r.button = platform::PointerButton::left;
    translator_.translate(r);
  }
  // A typed key as the platform delivers it: down, character, up.
  void type(std::uint32_t key, std::uint8_t c, std::uint32_t state = 0) {
    keyDown(key, state);
    if (c) character(c, state);
    keyUp(key, state);
  }

  std::uint32_t now = 1000;
  std::vector<kivEvent> events;
  InputTranslator translator_;
};

// Each typed key gives a KEY first and a KEY_UP last whose data repeats the event just before it;
// for Control+S that is the separate control-character event, not the first 83.
TEST_F(Translation, KeyCodes) {
  struct Case {
    std::uint32_t key;
    std::uint8_t character;
    std::uint32_t state;
    KIVINT code;
  } cases[] = {
      {vk::F1 + 4, 0, 0, 327680},  // F5
      {vk::F1 + 11, 0, 0, 0xC0000},
      {vk::Delete, 0, 0, 0xE0000},
      {vk::Prior, 0, 0, 0x120000},
      {vk::Down, 0, 0, 0x170000},
      {'S', 19, platform::kControlHeld, 83},  // the control character follows as its own event
      {'S', 's', 0, 115},
      {'S', 'S', platform::kShiftHeld, 83},
      {vk::Return, 13, 0, 13},
      {'7', 0, platform::kAltHeld, '7'},
  };
  for (const Case& c : cases) {
    events.clear();
    type(c.key, c.character, c.state);
    ASSERT_FALSE(events.empty()) << c.key;
    EXPECT_EQ(events.front().kind, KIV_EVENT_KEY) << c.key;
    EXPECT_EQ(events.front().data, c.code) << c.key;
    EXPECT_EQ(events.back().kind, KIV_EVENT_KEY_UP) << c.key;
    EXPECT_EQ(events.back().data, events[events.size() - 2].data) << c.key;
  }
}

// Alt pressed and released alone gives one KEY_UP and no KEY; a key between, such as Tab, cancels
// it.
TEST_F(Translation, AltAloneAndTheSystemKeys) {
  keyDown(vk::Menu, platform::kAltHeld);
  keyUp(vk::Menu);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, KIV_EVENT_KEY_UP);
  EXPECT_EQ(events[0].data, 1572864);

  events.clear();
  keyDown(vk::Menu, platform::kAltHeld);
  keyDown(vk::Tab, platform::kAltHeld);
  keyUp(vk::Tab, platform::kAltHeld);
  keyUp(vk::Menu);
  EXPECT_TRUE(events.empty());  // Alt+Tab is the system's; Alt was not alone

  keyDown(vk::Control, platform::kControlHeld);
  keyDown(vk::Escape, platform::kControlHeld);
  EXPECT_TRUE(events.empty());

  // Characters typed with Alt held make no key event.
  character('x', platform::kAltHeld);
  EXPECT_TRUE(events.empty());
}

// 1300 is 300 ms after 1000 at the same x, so 2; 1800 is 500 ms on, back to 1; 1900 is 100 ms on
// but 6 pixels away, 1; 2000 is 1 pixel from 106, 2; 2399 makes 3. The down sets KIV_FLAG_BUTTON,
// the up clears it.
TEST_F(Translation, ClickCounting) {
  struct Press {
    std::uint32_t at;
    int x;
    KIVINT expected;
  } presses[] = {{1000, 100, 1}, {1300, 100, 2}, {1800, 100, 1}, {1900, 106, 1}, {2000, 105, 2}, {2399, 105, 3}};
  for (const Press& p : presses) {
    now = p.at;
    pointer(InputKind::pointerDown, p.x, 50);
    pointer(InputKind::pointerUp, p.x, 50);
    ASSERT_GE(events.size(), 2u);
    const kivEvent& down = events[events.size() - 2];
    EXPECT_EQ(down.kind, KIV_EVENT_BUTTON_DOWN);
    EXPECT_EQ(down.data, p.expected) << p.at;
    EXPECT_EQ(down.flags & KIV_FLAG_BUTTON, KIV_FLAG_BUTTON);
    EXPECT_EQ(events.back().kind, KIV_EVENT_BUTTON_UP);
    EXPECT_EQ(events.back().flags & KIV_FLAG_BUTTON, 0);
  }
}

// A move to the last reported point sends nothing, a move while pressed is a DRAG, and an up with
// no captured press is ignored.
TEST_F(Translation, PointerMovesDragsAndReleases) {
  pointer(InputKind::pointerMove, 10, 10);
  pointer(InputKind::pointerMove, 10, 10);  // the same point again: nothing
  pointer(InputKind::pointerDown, 10, 10);
  pointer(InputKind::pointerMove, 12, 10);
  pointer(InputKind::pointerUp, 12, 10);
  pointer(InputKind::pointerUp, 12, 10);  // no press was captured
  std::vector<KIVINT> kinds;
  for (const kivEvent& e : events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<KIVINT>{KIV_EVENT_POINTER_MOVE, KIV_EVENT_BUTTON_DOWN, KIV_EVENT_DRAG, KIV_EVENT_BUTTON_UP}));
}

}  // namespace

namespace {

// Wheel steps and position pass through with the Shift flag; zero steps sends nothing, and an
// untypable input becomes a KEY carrying KIV_KEY_UNTYPABLE.
TEST_F(Translation, TheWheelAndARefusedCharacter) {
  RawInput wheel = raw(InputKind::wheel, platform::kShiftHeld);
  wheel.x = 30;
  wheel.y = 40;
  wheel.wheelSteps = -2;
  translator_.translate(wheel);
  wheel.wheelSteps = 0;  // a turn too small to count makes nothing
  translator_.translate(wheel);
  translator_.translate(raw(InputKind::untypable));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, KIV_EVENT_WHEEL);
  EXPECT_EQ(events[0].data, -2);
  EXPECT_EQ(events[0].x, 30);
  EXPECT_EQ(events[0].flags & KIV_FLAG_SHIFT, KIV_FLAG_SHIFT);
  EXPECT_EQ(events[1].kind, KIV_EVENT_KEY);
  EXPECT_EQ(events[1].data, KIV_KEY_UNTYPABLE);
}

}  // namespace
