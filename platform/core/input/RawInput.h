// Input as the platform delivers it: one plain record per thing that happened, close to the
// window messages the framework's event loop translates into its own events.
//
// Keys arrive as the system would send them: a key-down record with the virtual-key code, then,
// when the key produces one, a separate character record (Windows-1252), then a key-up record.
// Return, Escape, Tab, Backspace and Control+letter produce their control characters (13, 27,
// 9, 8, 1..26) as on Windows. Shift, Control and Alt produce key records of their own (virtual
// keys Shift, Control, Menu) and no character; click counting is the framework's.
#pragma once

#include <cstdint>

namespace platform {

enum class InputKind : std::uint8_t {
  pointerMove,   // the pointer moved (with or without buttons held: see `state`)
  pointerDown,   // `button` was pressed
  pointerUp,     // `button` was released
  keyDown,       // `virtualKey` went down; `repeat` when the key is held and repeating
  keyUp,         // `virtualKey` went up
  character,     // `character` was typed (Windows-1252)
  closeRequest,  // the window's close button, or the system asked the program to end
  focusGained,   // the window became the active one
  focusLost,
  expose,        // part of the window was uncovered; the platform has already repainted it
  timer,         // the event source's interval timer fired
  wake,          // another thread called EventSource::wake
  wheel,         // the wheel turned by `wheelSteps` (positive: towards the user, down a list)
  untypable,     // a character was typed that Windows-1252 cannot hold
};

// Bits of RawInput::state: the modifiers and buttons held when the record was made. The
// modifier and left-button values are those of the framework's event flags.
enum InputState : std::uint32_t {
  kShiftHeld = 1,
  kControlHeld = 2,
  kAltHeld = 4,
  kLeftButtonHeld = 8,
  kRightButtonHeld = 16,
  kMiddleButtonHeld = 32,
};
inline constexpr std::uint32_t kModifierMask = kShiftHeld | kControlHeld | kAltHeld;
inline constexpr std::uint32_t kButtonMask = kLeftButtonHeld | kRightButtonHeld | kMiddleButtonHeld;

enum class PointerButton : std::uint8_t { none, left, right, middle };

struct RawInput {
  InputKind kind = InputKind::wake;
  std::uint32_t timeMs = 0;  // on the platform's Clock
  int x = 0;                 // pointer position in media coordinates (may lie outside the area)
  int y = 0;
  std::uint32_t state = 0;   // InputState bits after the change this record reports
  PointerButton button = PointerButton::none;
  std::uint32_t virtualKey = 0;
  std::uint8_t character = 0;
  bool repeat = false;
  int wheelSteps = 0;
};

}  // namespace platform
