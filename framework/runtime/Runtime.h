// The runtime's process-wide services: the platform the program runs on, the event loop, and
// the free functions over them that the rest of the framework calls (postEvent, nextEvent, the
// timer, the clock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/object/CurrentLayers.h"

#include "framework/runtime/Event.h"
#include "framework/runtime/EventLoop.h"
#include "platform/core/Platform.h"

// The platform the runtime uses, the event loop over it and whether the run was told to end.
// FrameworkLayers makes one for the program; a test makes one over its headless platform. The
// event loop is made on first use, so its queue holds the "EventLimit" of the settings then.
class RuntimeLayer {
 public:
  explicit RuntimeLayer(platform::Platform& platform) : platform_(platform) {}
  RuntimeLayer(const RuntimeLayer&) = delete;
  RuntimeLayer& operator=(const RuntimeLayer&) = delete;

  platform::Platform& platform() { return platform_; }
  EventLoop& loop();
  bool hasLoop() const { return loop_ != nullptr; }
  // Set by a nested loop that was told to quit, so that the application's run ends too.
  bool quit = false;

 private:
  platform::Platform& platform_;
  std::unique_ptr<EventLoop> loop_;
  LayerSlot<RuntimeLayer> slot_{&CurrentLayers::runtime, this};
};

// The current runtime layer's platform; null without one.
platform::Platform* currentPlatform();
// The event loop of the current runtime layer, which must exist.
EventLoop& eventLoop();
bool hasEventLoop();
// The current runtime layer's quit flag, which must exist.
bool& quitFlag();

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
