// Turns the platform's raw input into framework events, as the application window's message
// translation did: key codes for the keys that type nothing, characters as their own codes, the
// lone Alt press, click counting, and pointer moves that only count when the point changes.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/runtime/Event.h"
#include "platform/core/input/RawInput.h"

class InputTranslator {
 public:
  static constexpr std::uint32_t kDoubleClickMs = 400;
  static constexpr int kDoubleClickDistance = 5;

  using Post = std::function<void(const kivEvent&)>;
  using Action = std::function<void()>;

  explicit InputTranslator(Post post) : post_(std::move(post)) {}

  // What the window does with a close request and with focus changes besides posting events.
  void onCloseRequest(Action action) { closeRequested_ = std::move(action); }

  void translate(const platform::RawInput& input);

  // The key code a key-down gives, or 0 when it gives none (the character that follows does).
  static KIVINT keyCode(std::uint32_t virtualKey, KIVINT flags);

  KIVINT flags() const { return flags_; }

 private:
  void post(KIVINT kind, const platform::RawInput& input, KIVINT data = 0);
  void updateModifiers(std::uint32_t state);

  Post post_;
  Action closeRequested_;
  KIVINT flags_ = 0;
  KIVINT rememberedKey_ = 0;       // the code of the last key event, for its key-up
  std::uint32_t lastKeyDown_ = 0;  // virtual key of the last key pressed
  bool captured_ = false;          // a press in the window waits for its release
  int lastX_ = -1000000, lastY_ = -1000000;
  // Click counting.
  bool pressedBefore_ = false;
  std::uint32_t lastPressTime_ = 0;
  int lastPressX_ = 0, lastPressY_ = 0;
  KIVINT clickCount_ = 0;
};
