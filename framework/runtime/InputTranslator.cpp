/*
 * Keeps modifier and button state across raw platform inputs and posts framework events through
 * the callback given at construction. translate dispatches on the input kind, keyCode picks the
 * code a key-down posts, and each posted event carries flags_ as they stand at that moment.
 * Key-ups are matched to the last key event through rememberedKey_, and presses are counted into
 * multiple clicks from the previous press's time and place.
 */
#include "framework/runtime/InputTranslator.h"

#include <cstdlib>

#include "platform/core/input/VirtualKey.h"

namespace vk = platform::vk;

void InputTranslator::post(KIVINT kind, const platform::RawInput& input, KIVINT data) {
  kivEvent e;
  e.kind = kind;
  e.time = input.timeMs;
  e.flags = flags_;
  e.x = input.x;
  e.y = input.y;
  e.data = data;
  post_(e);
}

// Keeps the button bit and any other bits of flags_, and replaces only the Shift, Control and Alt
// bits with the bits of state under the platform mask, taken as they stand.
void InputTranslator::updateModifiers(std::uint32_t state) {
  flags_ = (flags_ & ~(KIV_FLAG_SHIFT | KIV_FLAG_CONTROL | KIV_FLAG_ALT)) |
           static_cast<KIVINT>(state & platform::kModifierMask);
}

KIVINT InputTranslator::keyCode(std::uint32_t key, KIVINT flags) {
  // F1 to F12 give their number times KIV_KEY_F1: F3 gives 3 * KIV_KEY_F1.
  if (key >= vk::F1 && key < vk::F1 + 12) return static_cast<KIVINT>(key - vk::F1 + 1) * KIV_KEY_F1;
  switch (key) {
    case vk::Insert: return KIV_KEY_INSERT;
    case vk::Delete: return KIV_KEY_DELETE;
    case vk::Home: return KIV_KEY_HOME;
    case vk::End: return KIV_KEY_END;
    case vk::Prior: return KIV_KEY_PAGE_UP;
    case vk::Next: return KIV_KEY_PAGE_DOWN;
    case vk::Left: return KIV_KEY_LEFT;
    case vk::Right: return KIV_KEY_RIGHT;
    case vk::Up: return KIV_KEY_UP;
    case vk::Down: return KIV_KEY_DOWN;
    default: break;
  }
  bool letterOrDigit = (key >= vk::KeyA && key <= vk::KeyA + 25) || (key >= vk::Key0 && key <= vk::Key0 + 9);
  // Letters and digits give their virtual key only while Control or Alt is held; otherwise 0, and
  // the character input that follows posts them.
  if (letterOrDigit && (flags & (KIV_FLAG_CONTROL | KIV_FLAG_ALT))) return static_cast<KIVINT>(key);
  return 0;
}

void InputTranslator::translate(const platform::RawInput& input) {
  using platform::InputKind;
  switch (input.kind) {
    case InputKind::keyDown: {
      updateModifiers(input.state);
      lastKeyDown_ = input.virtualKey;
      // lastKeyDown_ is set before this return, so an Alt release with no other key down in
      // between posts KIV_KEY_ALT.
      if (input.virtualKey == vk::Shift || input.virtualKey == vk::Control || input.virtualKey == vk::Menu) return;
      KIVINT modifiers = flags_ & (KIV_FLAG_SHIFT | KIV_FLAG_CONTROL | KIV_FLAG_ALT);
      // The system's own task switching keeps these.
      if (input.virtualKey == vk::Tab && modifiers == KIV_FLAG_ALT) return;
      // Only the exact pairs are dropped: Shift with Control and Escape still goes on to keyCode.
      if (input.virtualKey == vk::Escape && modifiers == KIV_FLAG_CONTROL) return;
      if (KIVINT code = keyCode(input.virtualKey, flags_)) {
        rememberedKey_ = code;
        post(KIV_EVENT_KEY, input, code);
      }
      return;
    }
    case InputKind::character:
      updateModifiers(input.state);
      // With Alt held the key-down has already posted letters and digits as key codes.
      if (flags_ & KIV_FLAG_ALT) return;
      rememberedKey_ = input.character;
      post(KIV_EVENT_KEY, input, input.character);
      return;
    case InputKind::keyUp:
      if (input.virtualKey == vk::Shift) {
        flags_ &= ~KIV_FLAG_SHIFT;
      } else if (input.virtualKey == vk::Control) {
        flags_ &= ~KIV_FLAG_CONTROL;
      } else if (input.virtualKey == vk::Menu) {
        flags_ &= ~KIV_FLAG_ALT;
        if (lastKeyDown_ == vk::Menu) post(KIV_EVENT_KEY_UP, input, KIV_KEY_ALT);
      } else if (rememberedKey_) {
        post(KIV_EVENT_KEY_UP, input, rememberedKey_);
        // Cleared so that one key event gets at most one key-up.
        rememberedKey_ = 0;
      }
      return;
    case InputKind::focusGained:
      post(KIV_EVENT_ACTIVATE, input);
      return;
    case InputKind::focusLost:
      // A release that arrives after focus comes back posts no key-up for a key pressed before.
      rememberedKey_ = 0;
      post(KIV_EVENT_DEACTIVATE, input);
      return;
    case InputKind::pointerMove:
      // lastX_ starts far off screen, so the first move always posts; a press also sets it, so a
      // move to the press point posts nothing.
      if (input.x == lastX_ && input.y == lastY_) return;
      lastX_ = input.x;
      lastY_ = input.y;
      post((flags_ & KIV_FLAG_BUTTON) ? KIV_EVENT_DRAG : KIV_EVENT_POINTER_MOVE, input);
      return;
    case InputKind::pointerDown: {
      if (input.button != platform::PointerButton::left) return;
      flags_ |= KIV_FLAG_BUTTON;
      lastX_ = input.x;
      lastY_ = input.y;
      // Example: a press at 1000 ms at (10, 10), then one at 1300 ms at (13, 12): 300 < 400 and
      // both offsets are within 5, so clickCount_ goes from 1 to 2.
      bool again = pressedBefore_ && input.timeMs - lastPressTime_ < kDoubleClickMs &&
                   std::abs(input.x - lastPressX_) <= kDoubleClickDistance &&
                   std::abs(input.y - lastPressY_) <= kDoubleClickDistance;
      clickCount_ = again ? clickCount_ + 1 : 1;
      pressedBefore_ = true;
      lastPressTime_ = input.timeMs;
      lastPressX_ = input.x;
      lastPressY_ = input.y;
      captured_ = true;
      post(KIV_EVENT_BUTTON_DOWN, input, clickCount_);
      return;
    }
    case InputKind::pointerUp:
      if (input.button != platform::PointerButton::left) return;
      flags_ &= ~KIV_FLAG_BUTTON;
      if (captured_) {
        captured_ = false;
        post(KIV_EVENT_BUTTON_UP, input);
      }
      return;
    case InputKind::timer:
      post(KIV_EVENT_TICK, input);
      return;
    case InputKind::closeRequest:
      // Without an action from onCloseRequest the request is dropped.
      if (closeRequested_) closeRequested_();
      return;
    case InputKind::wheel:
      if (input.wheelSteps == 0) return;
      updateModifiers(input.state);
      post(KIV_EVENT_WHEEL, input, input.wheelSteps);
      return;
    case InputKind::untypable:
      updateModifiers(input.state);
      post(KIV_EVENT_KEY, input, KIV_KEY_UNTYPABLE);
      return;
    case InputKind::expose:
    case InputKind::wake:
      return;
  }
}
