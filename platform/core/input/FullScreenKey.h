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

}  // namespace platform
