#include "framework/runtime/Runtime.h"

#include <memory>
#include <vector>

#include "framework/runtime/Application.h"

namespace {

struct RuntimeState {
  platform::Platform* platform = nullptr;
  std::unique_ptr<EventLoop> loop;
};

RuntimeState& state() {
  static RuntimeState s;
  return s;
}

}  // namespace

void installPlatform(platform::Platform* platform) {
  state().loop.reset();
  state().platform = platform;
}

platform::Platform* currentPlatform() { return state().platform; }

bool hasEventLoop() { return state().loop != nullptr; }

EventLoop& eventLoop() {
  RuntimeState& s = state();
  if (!s.loop) {
    s.loop = std::make_unique<EventLoop>(*s.platform, getIntSetting("EventLimit", 50));
    // The window's close button asks to quit; the window goes when run ends.
    s.loop->translator().onCloseRequest(requestQuit);
  }
  return *s.loop;
}

std::uint32_t kivNow() { return state().platform ? state().platform->clock().nowMs() : 0; }

bool postEvent(const kivEvent& event) { return eventLoop().postEvent(event); }
kivEvent nextEvent(KIVINT mask, int timeoutMs) { return eventLoop().nextEvent(mask, timeoutMs); }
kivEvent peekEvent(KIVINT mask, int timeoutMs) { return eventLoop().peekEvent(mask, timeoutMs); }
void discardEvents(KIVINT mask) { eventLoop().discardEvents(mask); }
void startTimer(std::uint32_t periodMs) { eventLoop().startTimer(periodMs); }
bool stopTimer() { return eventLoop().stopTimer(); }
void pumpFor(std::uint32_t ms) { eventLoop().pumpFor(ms); }

void runTeardownWork() {
  if (const EndOfRun* end = currentLayers().endOfRun) end->run();
}
