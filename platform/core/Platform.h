// The platform as the framework sees it: one object bundling the clock, the window, the input,
// the audio device and the desktop services (the OSystem idea). The program chooses a backend
// and hands the framework only this interface: an interactive backend runs the program, a
// headless one runs tests and scripted journeys without a display or a sound card.
#pragma once

#include "platform/core/audio/AudioDevice.h"
#include "platform/core/time/Clock.h"
#include "platform/core/desktop/Desktop.h"
#include "platform/core/input/EventSource.h"
#include "platform/core/input/InputFeeder.h"
#include "platform/core/Result.h"
#include "platform/core/window/Window.h"

#include <string>

namespace platform {

class ManualClock;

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

  // Scripted runs. A backend that can be scripted has a clock that moves only when told and an
  // event source that asks a feeder for input; the others answer null and refuse.
  virtual ManualClock* scriptClock() { return nullptr; }
  virtual Status setInputFeeder(InputFeeder* feeder) {
    if (!feeder) return {};
    return Error{"this platform cannot be driven by a script"};
  }

  // Keeps everything the mixer plays from now on, to be written as a WAVE file by
  // finishAudioRecording. Only a headless backend can.
  virtual Status recordAudioTo(const std::string& path) {
    return Error{"cannot record the sound to " + path + ": only a headless run can"};
  }
  // Writes the recording, if one was asked for; a failure names the file.
  virtual Status finishAudioRecording() { return {}; }
};

}  // namespace platform
