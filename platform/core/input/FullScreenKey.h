// Alt+Enter belongs to the window: it toggles full screen. The records still go on to the
// program, as Windows sent them, so that it sees Enter as the last key pressed (and not Alt
// alone when Alt is released); with Alt held its key translation makes nothing of them.
#pragma once

#include "platform/core/input/RawInput.h"
#include "platform/core/input/VirtualKey.h"

namespace platform {

inline bool togglesFullScreen(const RawInput& input) {
  return input.kind == InputKind::keyDown && !input.repeat && input.virtualKey == vk::Return &&
         (input.state & kModifierMask) == kAltHeld;
}

// Ctrl+Plus (Ctrl+= and Shift with it, or the keypad's plus) and Ctrl+Minus belong to the window
// too: one whole scale up or down. The answer is the step, 0 for any other record.
inline int windowScaleStep(const RawInput& input) {
  if (input.kind != InputKind::keyDown || input.repeat || (input.state & (kControlHeld | kAltHeld)) != kControlHeld) {
    return 0;
  }
  if (input.virtualKey == vk::OemPlus || input.virtualKey == vk::Add) return 1;
  if (input.virtualKey == vk::OemMinus || input.virtualKey == vk::Subtract) return -1;
  return 0;
}

}  // namespace platform
