// Input from SDL as raw records: pointer positions mapped to media coordinates, keys as
// virtual-key codes followed by the characters they type (Windows-1252), window close, focus
// and exposure. Alt+Enter also toggles full screen.
#pragma once

#include "platform/core/time/Clock.h"
#include "platform/core/input/EventSource.h"
#include "platform/core/Geometry.h"
#include "platform/core/time/IntervalTimer.h"

#include <SDL.h>

#include <atomic>
#include <deque>
#include <functional>

namespace platform {

class SdlWindow;

class SdlEventSource final : public EventSource {
 public:
  // `wakeEventType` is an SDL user event type registered for this source.
  SdlEventSource(Clock& clock, std::uint32_t wakeEventType);

  void attachWindow(SdlWindow* window) { window_ = window; }
  // Runs on the waiting thread each time the source looks for input.
  void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

  std::optional<RawInput> pollEvent() override { return waitEvent(0); }
  std::optional<RawInput> waitEvent(int timeoutMs) override;
  void wake() override;
  void startTimer(std::uint32_t periodMs) override;
  bool stopTimer() override;
  std::uint32_t currentState() const override;

  // Appends the records one SDL event makes (none for events the program does not see).
  void translate(const SDL_Event& event, std::deque<RawInput>& out);

 private:
  std::uint32_t toClock(std::uint32_t sdlTicks) const { return sdlTicks + clockOffset_; }
  void translateWindowEvent(const SDL_WindowEvent& event, std::deque<RawInput>& out);
  void translateText(const SDL_TextInputEvent& event, std::deque<RawInput>& out);

  Clock& clock_;
  const std::uint32_t wakeEventType_;
  const std::uint32_t clockOffset_;  // from SDL's ticks to the platform clock
  SdlWindow* window_ = nullptr;
  std::function<void()> idleHook_;
  IntervalTimer timer_;
  std::deque<RawInput> pending_;
  // Modifiers and buttons as of the last event translated, as the key-state query answers
  // while a message is handled (SDL's own state may already be ahead of the queue).
  std::uint32_t modifiers_ = 0;
  std::uint32_t buttons_ = 0;
  Point pointer_;
  std::atomic<bool> wakePosted_{false};
};

}  // namespace platform
