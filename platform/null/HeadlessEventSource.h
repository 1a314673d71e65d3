// The event source of headless runs. Records come from push() (tests, any thread) or from an
// InputFeeder (the script driver) when the program waits with nothing queued. Waiting follows
// the clock: on a manual clock a wait with a time-out moves the clock by that much at once, so
// runs are deterministic; on the real clock it sleeps.
#pragma once

#include "platform/core/time/Clock.h"
#include "platform/core/input/EventSource.h"
#include "platform/core/input/InputFeeder.h"
#include "platform/core/time/IntervalTimer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class ManualClock;

class HeadlessEventSource final : public EventSource, public RawInputSink {
 public:
  explicit HeadlessEventSource(Clock& clock);

  void setFeeder(InputFeeder* feeder) { feeder_ = feeder; }
  // Runs on the waiting thread each time the source looks for input (the platform raises the
  // window from here when asked to).
  void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
  // Called for Alt+Enter.
  void setFullScreenToggle(std::function<void()> toggle) { fullScreenToggle_ = std::move(toggle); }
  // Called with +1 for Ctrl+Plus, -1 for Ctrl+Minus.
  void setScaleStep(std::function<void(int)> step) { scaleStep_ = std::move(step); }

  void push(const RawInput& input) override;

  std::optional<RawInput> pollEvent() override { return waitEvent(0); }
  std::optional<RawInput> waitEvent(int timeoutMs) override;
  void wake() override;
  void startTimer(std::uint32_t periodMs) override;
  bool stopTimer() override;
  std::uint32_t currentState() const override;

 private:
  // The next record for the program; the caller holds the lock.
  std::optional<RawInput> takeQueued();

  Clock& clock_;
  ManualClock* manualClock_;
  InputFeeder* feeder_ = nullptr;
  std::function<void()> idleHook_;
  std::function<void()> fullScreenToggle_;
  std::function<void(int)> scaleStep_;
  IntervalTimer timer_;

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<RawInput> queue_;
  bool wakePending_ = false;
  std::uint32_t state_ = 0;
};

}  // namespace platform
