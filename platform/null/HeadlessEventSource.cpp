/*
 * waitEvent loops until it has something to return. Each pass runs the idle hook, takes a queued
 * record or a pending wake under the lock, then fires the interval timer. Any time left goes first
 * to the feeder, then, on a manual clock, to advancing that clock, and only after that to a
 * condition-variable wait that push() and wake() end from other threads.
 */
#include "platform/null/HeadlessEventSource.h"

#include "platform/core/input/FullScreenKey.h"
#include "platform/core/time/ManualClock.h"

#include <algorithm>
#include <chrono>

namespace platform {

HeadlessEventSource::HeadlessEventSource(Clock& clock)
    : clock_(clock), manualClock_(dynamic_cast<ManualClock*>(&clock)) {}

void HeadlessEventSource::push(const RawInput& input) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(input);
  }
  arrived_.notify_all();
}

void HeadlessEventSource::wake() {
  {
    std::lock_guard lock(mutex_);
    wakePending_ = true;
  }
  arrived_.notify_all();
}

void HeadlessEventSource::startTimer(std::uint32_t periodMs) { timer_.start(clock_.nowMs(), periodMs); }

bool HeadlessEventSource::stopTimer() { return timer_.stop(); }

std::uint32_t HeadlessEventSource::currentState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::optional<RawInput> HeadlessEventSource::takeQueued() {
  if (!queue_.empty()) {
    RawInput input = queue_.front();
    queue_.pop_front();
    // The full-screen and scale shortcuts act as the record is taken, and the record still goes to
    // the program.
    if (togglesFullScreen(input) && fullScreenToggle_) fullScreenToggle_();
    if (const int step = windowScaleStep(input); step != 0 && scaleStep_) scaleStep_(step);
    switch (input.kind) {
      case InputKind::pointerMove:
      case InputKind::pointerDown:
      case InputKind::pointerUp:
      case InputKind::keyDown:
      case InputKind::keyUp:
      case InputKind::character:
        // Only records that carry input state update it, so wake and timer records repeat the last
        // known state.
        state_ = input.state;
        break;
      default:
        break;
    }
    return input;
  }
  // Queued input goes before a pending wake, and a wake is reported once however many calls set
  // it.
  if (wakePending_) {
    wakePending_ = false;
    RawInput input;
    input.kind = InputKind::wake;
    input.timeMs = clock_.nowMs();
    input.state = state_;
    return input;
  }
  return std::nullopt;
}

std::optional<RawInput> HeadlessEventSource::waitEvent(int timeoutMs) {
  const std::uint32_t start = clock_.nowMs();
  for (bool first = true;; first = false) {
    if (idleHook_) idleHook_();
    {
      std::lock_guard lock(mutex_);
      if (auto input = takeQueued()) return input;
    }
    const std::uint32_t now = clock_.nowMs();
    if (timer_.fire(now)) {
      RawInput tick;
      tick.kind = InputKind::timer;
      tick.timeMs = now;
      tick.state = currentState();
      return tick;
    }

    // How long the program may still wait: to its time-out or the timer, whichever is first.
    const std::uint32_t waited = elapsedMs(start, now);
    // A poll still gets one look at the feeder.
    if (!first && timeoutMs >= 0 && waited >= static_cast<std::uint32_t>(timeoutMs)) return std::nullopt;
    // A left of -1 means no limit. Example: a timeout of 100 with 30 waited and the timer due in
    // 20 gives a left of 20.
    long long left = timeoutMs < 0 ? -1 : std::max<long long>(0, static_cast<long long>(timeoutMs) - waited);
    if (const auto due = timer_.msUntilDue(now)) left = left < 0 ? *due : std::min<long long>(left, *due);

    if (feeder_) {
      // Whatever the feeder pushed is picked up by looping back to the queue.
      if (feeder_->feed(*this, static_cast<int>(left)) != InputFeeder::Fed::nothing) continue;
    }
    if (manualClock_ && left >= 0) {
      // After the advance, the next pass finds the timer due or the time-out reached; with a left
      // of 0 (a poll), that pass returns nothing.
      manualClock_->advance(static_cast<std::uint32_t>(left));
      continue;
    }

    std::unique_lock lock(mutex_);
    const auto ready = [this] { return !queue_.empty() || wakePending_; };
    if (left < 0 || manualClock_) {
      arrived_.wait(lock, ready);  // only another thread can bring input now
    } else {
      arrived_.wait_for(lock, std::chrono::milliseconds(left), ready);
    }
  }
}

}  // namespace platform
