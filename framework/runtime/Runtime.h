// The runtime's process-wide services: the platform the program runs on, the event loop, and
// the free functions over them that the rest of the framework calls (postEvent, nextEvent, the
// timer, the clock).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/object/CurrentLayers.h"

#include "framework/runtime/Event.h"
#include "framework/runtime/EventLoop.h"
#include "platform/core/Platform.h"

// Makes `platform` the one the runtime uses (the entry does, and tests with a headless one).
// The event loop is made anew on first use after this.
void installPlatform(platform::Platform* platform);
platform::Platform* currentPlatform();
// The event loop; its queue holds "EventLimit" events (default 50), read when it is made.
EventLoop& eventLoop();
bool hasEventLoop();

// Milliseconds of the platform clock (the multimedia clock).
std::uint32_t kivNow();

bool postEvent(const kivEvent& event);
kivEvent nextEvent(KIVINT mask, int timeoutMs);
kivEvent peekEvent(KIVINT mask, int timeoutMs);
void discardEvents(KIVINT mask);
void startTimer(std::uint32_t periodMs);
bool stopTimer();
void pumpFor(std::uint32_t ms);

// Work run as the program's run ends (stop movies and sounds), given by the owner of the layers
// when it makes them; the application's run calls it after shutdown.
class EndOfRun {
 public:
  explicit EndOfRun(std::vector<std::function<void()>> work) : work_(std::move(work)) {}
  EndOfRun(const EndOfRun&) = delete;
  EndOfRun& operator=(const EndOfRun&) = delete;
  void run() const {
    for (const auto& work : work_) work();
  }

 private:
  std::vector<std::function<void()>> work_;
  LayerSlot<EndOfRun> slot_{&CurrentLayers::endOfRun, this};
};
void runTeardownWork();
