/*
 * Waiting for events is built on one bounded queue. Raw platform input goes through the
 * translator, whose callback posts into that same queue, and idle work runs whenever no input is
 * pending. wait() is the single engine behind nextEvent, peekEvent and pumpFor.
 */
#include "framework/runtime/EventLoop.h"

#include <algorithm>
#include <vector>

EventLoop::EventLoop(platform::Platform& platform, int eventLimit)
    : platform_(platform), queue_(eventLimit), translator_([this](const kivEvent& e) { queue_.post(e); }) {
  // A process-wide counter, so the first loop gets serial 1 and each later loop the next number.
  static std::uint64_t made = 0;
  serial_ = ++made;
}

bool EventLoop::translateInput(int waitMs) {
  platform::EventSource& source = platform_.events();
  std::optional<platform::RawInput> input = waitMs == 0 ? source.pollEvent() : source.waitEvent(waitMs);
  if (!input) return false;
  translator_.translate(*input);
  return true;
}

int EventLoop::runIdleWork() {
  int soonest = -1;
  // Work may add or remove work while it runs.
  std::vector<IdleWork> work;
  // The copies are called, so work removed during this round still runs once, and work added
  // during it waits for the next round.
  work.reserve(idleWork_.size());
  for (auto& [id, w] : idleWork_) work.push_back(w);
  for (IdleWork& w : work) {
    int delay = w();
    // Example: delays -1, 30 and 5 give 5; if every delay is negative, the result stays -1.
    if (delay >= 0) soonest = soonest < 0 ? delay : std::min(soonest, delay);
  }
  return soonest;
}

kivEvent EventLoop::wait(KIVINT mask, int timeoutMs, bool remove) {
  const std::uint32_t start = now();
  for (;;) {
    if (std::optional<kivEvent> e = queue_.take(mask, remove)) return *e;
    // Unsigned subtraction keeps elapsed right even when the millisecond clock wraps around.
    std::uint32_t elapsed = now() - start;
    // A negative timeout never expires. A zero timeout expires here on the first pass, so it only
    // checks the queue and never translates input.
    if (timeoutMs >= 0 && elapsed >= static_cast<std::uint32_t>(timeoutMs)) {
      kivEvent none;
      none.time = now();
      return none;
    }
    // Input that was already waiting is handled first, and the queue is checked again before any
    // blocking.
    if (translateInput(0)) continue;
    int idleDelay = runIdleWork();
    // Idle work may have posted an event that matches; it is only peeked at here, and the loop's
    // first step takes it.
    if (queue_.take(mask, false)) continue;
    int waitMs = timeoutMs < 0 ? -1 : timeoutMs - static_cast<int>(elapsed);
    if (idleDelay >= 0) {
      // An idle delay of 0 becomes 1. Example: timeout 100, elapsed 40, idle 0 gives a 1 ms wait
      // instead of a busy spin.
      idleDelay = std::max(idleDelay, 1);
      waitMs = waitMs < 0 ? idleDelay : std::min(waitMs, idleDelay);
    }
    translateInput(waitMs);
  }
}

void EventLoop::pumpFor(std::uint32_t ms) {
  // A wait for no kind of event: input is translated and idle work runs until the time is up.
  wait(0, static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX)), false);
}

void EventLoop::startTimer(std::uint32_t periodMs) {
  // Stopping first means a running platform timer restarts with the new period instead of being
  // started twice.
  stopTimer();
  platform_.events().startTimer(periodMs);
  timerRunning_ = true;
}

bool EventLoop::stopTimer() {
  // The platform is only asked to stop a timer this loop started.
  if (!timerRunning_) return false;
  platform_.events().stopTimer();
  timerRunning_ = false;
  return true;
}

int EventLoop::addIdleWork(IdleWork work) {
  int id = nextIdleId_++;
  idleWork_.emplace(id, std::move(work));
  return id;
}

void EventLoop::removeIdleWork(int id) { idleWork_.erase(id); }
