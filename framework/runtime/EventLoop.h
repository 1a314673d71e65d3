// The event loop: the bounded queue, fed from the platform's input through the translator, the
// framework timer and the idle work. Everything runs on the user-interface thread; nested loops
// (modal dialogs, pauses, transitions) take events from the same queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "framework/runtime/Event.h"
#include "framework/runtime/EventQueue.h"
#include "framework/runtime/InputTranslator.h"
#include "platform/core/Platform.h"

class EventLoop {
 public:
  // Idle work runs when no input is waiting. It answers how many milliseconds may pass before
  // it wants to run again, or a negative number when it has nothing pending, so a wait without
  // a time-out still wakes for it (a sound that ends while nobody touches the mouse).
  using IdleWork = std::function<int()>;

  EventLoop(platform::Platform& platform, int eventLimit);

  platform::Platform& platform() { return platform_; }
  std::uint32_t now() const { return platform_.clock().nowMs(); }

  bool postEvent(const kivEvent& event) { return queue_.post(event); }
  // The oldest queued event whose kind has a bit in mask, waiting up to timeoutMs (negative:
  // forever) while input is translated; a kind-0 event stamped now when the time runs out.
  kivEvent nextEvent(KIVINT mask, int timeoutMs) { return wait(mask, timeoutMs, true); }
  kivEvent peekEvent(KIVINT mask, int timeoutMs) { return wait(mask, timeoutMs, false); }
  void discardEvents(KIVINT mask) { queue_.discard(mask); }
  // Translates input and does the idle work until `ms` milliseconds have passed.
  void pumpFor(std::uint32_t ms);

  void startTimer(std::uint32_t periodMs);
  bool stopTimer();

  int addIdleWork(IdleWork work);
  void removeIdleWork(int id);
  // Runs the idle work now; the smallest delay any of it asked for, or -1.
  int runIdleWork();

  // Different for every loop made in the process, so work can tell a new loop from an old one.
  std::uint64_t serial() const { return serial_; }

  EventQueue& queue() { return queue_; }
  InputTranslator& translator() { return translator_; }

 private:
  kivEvent wait(KIVINT mask, int timeoutMs, bool remove);
  // Handles one piece of input if some arrives within waitMs; false when none did.
  bool translateInput(int waitMs);

  platform::Platform& platform_;
  EventQueue queue_;
  InputTranslator translator_;
  std::map<int, IdleWork> idleWork_;
  int nextIdleId_ = 1;
  bool timerRunning_ = false;
  std::uint64_t serial_;
};
