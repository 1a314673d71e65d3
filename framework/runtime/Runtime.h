// The runtime's process-wide services: the platform the program runs on, the event loop, and
// the free functions over them that the rest of the framework calls (postEvent, nextEvent, the
// timer, the clock).
#pragma once

#include <cstdint>
#include <functional>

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

// Work run as the program tears down (stop movies and sounds, remove added fonts): each layer
// adds its own.
void addTeardownWork(std::function<void()> work);
void runTeardownWork();
