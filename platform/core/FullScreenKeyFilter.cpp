/*
 * Follows a single Alt+Enter chord through its key-down, character and key-up records, so that
 * none of them reaches the program.
 */
#include "platform/core/FullScreenKeyFilter.h"

#include "platform/core/VirtualKey.h"

namespace platform {

FullScreenKeyFilter::Action FullScreenKeyFilter::inspect(const RawInput& input) {
  switch (input.kind) {
    case InputKind::keyDown:
      // Only Alt with no other modifier counts. An auto-repeat is swallowed without toggling
      // again, and any other key-down ends the swallowing.
      if (input.virtualKey == vk::Return && (input.state & kModifierMask) == kAltHeld) {
        swallowing_ = true;
        return input.repeat ? Action::swallow : Action::toggle;
      }
      swallowing_ = false;
      return Action::pass;
    case InputKind::character:
      return (swallowing_ && input.character == 13) ? Action::swallow : Action::pass;
    case InputKind::keyUp:
      if (swallowing_ && input.virtualKey == vk::Return) {
        swallowing_ = false;
        return Action::swallow;
      }
      return Action::pass;
    default:
      return Action::pass;
  }
}

}  // namespace platform
