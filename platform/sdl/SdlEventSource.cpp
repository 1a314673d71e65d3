/*
 * Turns SDL's event queue into RawInput records. waitEvent loops: it runs the idle hook, hands out
 * one queued record (passing it to togglesFullScreen and windowScaleStep, which can act on the
 * window), fires the interval timer, and drains SDL through translate. Otherwise it blocks in SDL
 * until the nearest of the caller's timeout, the timer's next tick and the caret's next blink.
 * translate keeps its own modifier, button and pointer state, updated event by event, and stamps
 * each record with it. wake only posts the registered user event and guards it with an atomic
 * flag.
 */
#include "platform/sdl/SdlEventSource.h"

#include "platform/core/input/FullScreenKey.h"
#include "platform/core/input/UsKeyboard.h"
#include "platform/core/text/Windows1252.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

PointerButton buttonFromSdl(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return PointerButton::left;
    case SDL_BUTTON_RIGHT: return PointerButton::right;
    case SDL_BUTTON_MIDDLE: return PointerButton::middle;
    default: return PointerButton::none;
  }
}

std::uint32_t buttonBit(PointerButton button) {
  switch (button) {
    case PointerButton::left: return kLeftButtonHeld;
    case PointerButton::right: return kRightButtonHeld;
    case PointerButton::middle: return kMiddleButtonHeld;
    default: return 0;
  }
}

}  // namespace

SdlEventSource::SdlEventSource(Clock& clock, std::uint32_t wakeEventType)
    : clock_(clock), wakeEventType_(wakeEventType), clockOffset_(clock.nowMs() - sdl().SDL_GetTicks()) {
  // SDL sends SDL_TEXTINPUT only while text input is on, and translateText turns those events into
  // characters.
  sdl().SDL_StartTextInput();
}

void SdlEventSource::wake() {
  // One wake event in flight is enough; SDL_PushEvent is safe from any thread.
  if (wakePosted_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEventType_;
  // If the push fails, the flag is cleared so that a later wake can try again instead of being
  // blocked for good.
  if (sdl().SDL_PushEvent(&event) != 1) wakePosted_ = false;
}

void SdlEventSource::startTimer(std::uint32_t periodMs) { timer_.start(clock_.nowMs(), periodMs); }

bool SdlEventSource::stopTimer() { return timer_.stop(); }

std::uint32_t SdlEventSource::currentState() const { return modifiers_ | buttons_; }

void SdlEventSource::translateWindowEvent(const SDL_WindowEvent& event, std::deque<RawInput>& out) {
  // Events for other windows, or events before attachWindow, make no record.
  if (!window_ || event.windowID != window_->id()) return;
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    // Keys released while another window had the focus sent us nothing.
    modifiers_ = modifierStateFromSdl(static_cast<std::uint16_t>(sdl().SDL_GetModState()));
  }
  RawInput input;
  input.timeMs = toClock(event.timestamp);
  input.x = pointer_.x;
  input.y = pointer_.y;
  input.state = currentState();
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      input.kind = InputKind::closeRequest;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      window_->focusChanged(true);
      input.kind = InputKind::focusGained;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      window_->focusChanged(false);
      input.kind = InputKind::focusLost;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      window_->repaint();
      input.kind = InputKind::expose;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_->sizeChanged();
      return;
    // A size change is handled inside the window and makes no record.
    default:
      return;
  }
  out.push_back(input);
}

void SdlEventSource::translateText(const SDL_TextInputEvent& event, std::deque<RawInput>& out) {
  const std::uint32_t state = currentState();
  // Windows types nothing for Control with a key (Control+letter gives its control character,
  // made at the key-down); Control with Alt is AltGr and types.
  if ((state & kControlHeld) && !(state & kAltHeld)) return;
  std::string_view text = event.text;
  // Each decoded code point gives one record; for example "é" is two UTF-8 bytes and gives one
  // character record with byte 0xE9.
  while (!text.empty()) {
    RawInput input;
    input.timeMs = toClock(event.timestamp);
    input.x = pointer_.x;
    input.y = pointer_.y;
    input.state = state;
    // A character the code page cannot hold is refused, never typed as something else.
    const auto decoded = decodeUtf8(text);
    const auto byte = decoded ? unicodeToWindows1252(decoded->codePoint) : std::nullopt;
    if (byte) {
      input.kind = InputKind::character;
      input.character = *byte;
    } else {
      input.kind = InputKind::untypable;
    }
    out.push_back(input);
    // A byte that does not decode gives one untypable record and is skipped by itself, so the loop
    // always advances.
    text.remove_prefix(decoded ? decoded->length : 1);
  }
}

void SdlEventSource::translate(const SDL_Event& event, std::deque<RawInput>& out) {
  RawInput input;
  input.timeMs = toClock(event.common.timestamp);
  input.x = pointer_.x;
  input.y = pointer_.y;

  switch (event.type) {
    case SDL_MOUSEMOTION: {
      if (window_) pointer_ = window_->toMedia(event.motion.x, event.motion.y);
      input.kind = InputKind::pointerMove;
      input.x = pointer_.x;
      input.y = pointer_.y;
      // The event's own button mask replaces buttons_ as a whole.
      buttons_ = buttonStateFromSdl(event.motion.state);
      input.state = currentState();
      out.push_back(input);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const PointerButton button = buttonFromSdl(event.button.button);
      // Buttons other than left, right and middle are dropped and leave buttons_ unchanged.
      if (button == PointerButton::none) return;
      if (window_) pointer_ = window_->toMedia(event.button.x, event.button.y);
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      buttons_ = down ? (buttons_ | buttonBit(button)) : (buttons_ & ~buttonBit(button));
      input.kind = down ? InputKind::pointerDown : InputKind::pointerUp;
      input.button = button;
      input.x = pointer_.x;
      input.y = pointer_.y;
      input.state = currentState();
      out.push_back(input);
      return;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the user as positive; the program counts down a list.
      int steps = -event.wheel.y;
      // A flipped wheel reports inverted values, so y = 1 gives -1 step normally and +1 when
      // flipped.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) return;
      input.kind = InputKind::wheel;
      input.wheelSteps = steps;
      input.state = currentState();
      out.push_back(input);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Modifiers come from the key event itself, so pressing Shift already shows Shift in its own
      // keyDown record.
      modifiers_ = modifierStateFromSdl(event.key.keysym.mod);
      const std::uint32_t virtualKey = virtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.mod);
      // Keys with no virtual-key code make no record at all, not even a keyDown.
      if (virtualKey == 0) return;
      input.kind = event.type == SDL_KEYDOWN ? InputKind::keyDown : InputKind::keyUp;
      input.virtualKey = virtualKey;
      input.state = currentState();
      input.repeat = event.key.repeat != 0;
      out.push_back(input);
      // SDL sends no text for the keys that type control characters on Windows.
      if (event.type == SDL_KEYDOWN) {
        // The character record reuses the keyDown record, keeping its time, position, state and
        // repeat flag.
        if (const auto control = controlCharacter(virtualKey, input.state)) {
          input.kind = InputKind::character;
          input.character = *control;
          out.push_back(input);
        }
      }
      return;
    }
    case SDL_TEXTINPUT:
      translateText(event.text, out);
      return;
    case SDL_WINDOWEVENT:
      translateWindowEvent(event.window, out);
      return;
    case SDL_QUIT:  // a signal asked the program to end
      input.kind = InputKind::closeRequest;
      input.state = currentState();
      out.push_back(input);
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (window_) window_->repaint();
      return;
    default:
      // The wake type is registered at run time, so it is matched here rather than by a case.
      // Clearing wakePosted_ lets the next wake post again.
      if (event.type == wakeEventType_) {
        wakePosted_ = false;
        input.kind = InputKind::wake;
        input.state = currentState();
        out.push_back(input);
      }
      return;
  }
}

std::optional<RawInput> SdlEventSource::waitEvent(int timeoutMs) {
  // start fixes the deadline across loop turns. A negative timeoutMs waits without limit, and 0
  // only polls.
  const std::uint32_t start = clock_.nowMs();
  SDL_Event event;
  for (;;) {
    if (idleHook_) idleHook_();
    if (!pending_.empty()) {
      const RawInput input = pending_.front();
      pending_.pop_front();
      if (togglesFullScreen(input) && window_) window_->toggleFullScreen();
      if (const int step = windowScaleStep(input); step != 0 && window_) window_->stepScale(step);
      return input;
    }
    const std::uint32_t now = clock_.nowMs();
    // A tick goes out only when no record is queued, so queued input always comes before the
    // timer.
    if (timer_.fire(now)) {
      RawInput tick;
      tick.kind = InputKind::timer;
      tick.timeMs = now;
      tick.x = pointer_.x;
      tick.y = pointer_.y;
      tick.state = currentState();
      return tick;
    }

    // Whatever SDL already has comes first; many of its events make no record.
    bool took = false;
    // The drain stops as soon as one record is queued, so later events wait in SDL's queue until
    // that record has been handed out.
    while (pending_.empty() && sdl().SDL_PollEvent(&event)) {
      translate(event, pending_);
      took = true;
    }
    if (took) continue;

    const std::uint32_t waited = elapsedMs(start, now);
    // The deadline is checked only once the queue, the timer and SDL are all empty, so a poll
    // still returns input that is waiting.
    if (timeoutMs >= 0 && waited >= static_cast<std::uint32_t>(timeoutMs)) return std::nullopt;
    long long left = timeoutMs < 0 ? -1 : static_cast<long long>(timeoutMs) - waited;
    // The wait is cut short for the timer; for example, 100 ms left with a tick due in 30 ms waits
    // 30 ms.
    if (const auto due = timer_.msUntilDue(now)) left = left < 0 ? *due : std::min<long long>(left, *due);
    if (window_) {
      // blinkCaret also flips the caret when a flip is due, and gives the ms until the next flip.
      if (const auto blink = window_->blinkCaret()) left = left < 0 ? *blink : std::min<long long>(left, *blink);
    }
    // On a timeout SDL returns 0; the loop then checks the timer and the deadline again.
    const int got = left < 0 ? sdl().SDL_WaitEvent(&event) : sdl().SDL_WaitEventTimeout(&event, static_cast<int>(left));
    if (got) translate(event, pending_);
  }
}

}  // namespace platform
