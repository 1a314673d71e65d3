// The platform as the framework sees it: one object bundling the clock, the window, the input,
// the audio device and the desktop services (the OSystem idea). The SDL backend
// (platform/sdl/SdlPlatform.h) runs the program; the headless one (platform/null/HeadlessPlatform.h)
// runs tests and scripted journeys without a display or a sound card.
#pragma once

#include "platform/core/AudioDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/Desktop.h"
#include "platform/core/EventSource.h"
#include "platform/core/Result.h"
#include "platform/core/Window.h"

namespace platform {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Clock& clock() = 0;
  virtual EventSource& events() = 0;
  virtual AudioDevice& audio() = 0;
  virtual Desktop& desktop() = 0;

  // Creates the one window (hidden until Window::show). A second call fails.
  virtual Status openWindow(const WindowOptions& options) = 0;
  // The window once opened, null before.
  virtual Window* window() = 0;

  virtual bool isHeadless() const = 0;

  // Asks for the window to be raised; safe from any thread (the single-instance guard's). The
  // main thread does it the next time it waits for input.
  virtual void requestRaise() = 0;
};

}  // namespace platform
