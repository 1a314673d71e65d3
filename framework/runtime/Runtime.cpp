/*
 * Reaches the current runtime layer through the current layers and forwards the event, timer and
 * pump functions to its event loop. The loop is made by the first call that needs it, reading
 * "EventLimit" (50 by default) then. Calls that need the loop assert that a runtime layer exists;
 * currentPlatform, hasEventLoop and kivNow instead answer null, false or 0 without one, and
 * hasEventLoop never makes the loop.
 */
#include "framework/runtime/Runtime.h"

#include <cassert>
#include <memory>
#include <vector>

#include "framework/runtime/Application.h"

EventLoop& RuntimeLayer::loop() {
  if (!loop_) {
    loop_ = std::make_unique<EventLoop>(platform_, getIntSetting("EventLimit", 50));
    // The window's close button asks to quit; the window goes when run ends.
    loop_->translator().onCloseRequest(requestQuit);
  }
  return *loop_;
}

namespace {

RuntimeLayer& runtime() {
  RuntimeLayer* layer = currentLayers().runtime;
  assert(layer && "the event loop needs a runtime layer");
  return *layer;
}

}  // namespace

platform::Platform* currentPlatform() {
  RuntimeLayer* layer = currentLayers().runtime;
  return layer ? &layer->platform() : nullptr;
}

bool hasEventLoop() {
  const RuntimeLayer* layer = currentLayers().runtime;
  return layer && layer->hasLoop();
}

EventLoop& eventLoop() { return runtime().loop(); }

bool& quitFlag() { return runtime().quit; }

std::uint32_t kivNow() {
  platform::Platform* platform = currentPlatform();
  return platform ? platform->clock().nowMs() : 0;
}

bool postEvent(const kivEvent& event) { return eventLoop().postEvent(event); }
kivEvent nextEvent(KIVINT mask, int timeoutMs) { return eventLoop().nextEvent(mask, timeoutMs); }
kivEvent peekEvent(KIVINT mask, int timeoutMs) { return eventLoop().peekEvent(mask, timeoutMs); }
void discardEvents(KIVINT mask) { eventLoop().discardEvents(mask); }
void startTimer(std::uint32_t periodMs) { eventLoop().startTimer(periodMs); }
bool stopTimer() { return eventLoop().stopTimer(); }
void pumpFor(std::uint32_t ms) { eventLoop().pumpFor(ms); }

void runTeardownWork() {
  // Nothing runs when no EndOfRun is current.
  if (const EndOfRun* end = currentLayers().endOfRun) end->run();
}
