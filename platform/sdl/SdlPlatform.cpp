/*
 * Builds the SDL platform. createSdlPlatform loads SDL2, starts video and events, can refuse
 * drivers that show nothing, and registers the wake event. It then constructs SdlPlatform, which
 * owns the clock, event source, desktop and audio device, and the window once openWindow succeeds.
 * Audio falls back to a null device that keeps time. requestRaise only sets a flag and wakes the
 * event source; the window is then raised by the idle hook on the thread that waits for input.
 */
#include "platform/sdl/SdlPlatform.h"

#include "platform/core/audio/NullAudioDevice.h"
#include "platform/core/time/SystemClock.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDesktop.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// The sound card, or nothing when there is none; the program then plays on without sound.
std::unique_ptr<AudioDevice> openAudio(int rate) {
  // Audio starts as its own subsystem, not in SDL_Init, so a failure here only costs the sound.
  if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "warning: cannot start sound: %s; playing without sound\n", sdl().SDL_GetError());
    return nullptr;
  }
  auto device = SdlAudioDevice::open(rate);
  if (!device) {
    std::fprintf(stderr, "warning: %s; playing without sound\n", device.error().c_str());
    return nullptr;
  }
  return std::move(*device);
}

class SdlPlatform final : public Platform {
 public:
  // clock_ is declared before events_, so it is built before events_ takes its reference.
  SdlPlatform(std::uint32_t wakeEventType, const SdlOptions& options) : events_(clock_, wakeEventType) {
    events_.setIdleHook([this] {
      if (raiseRequested_.exchange(false) && window_) window_->raise();
    });
    if (options.audio) audio_ = openAudio(options.audioRate);
    if (!audio_) audio_ = std::make_unique<NullAudioDevice>(clock_, options.audioRate);
  }

  ~SdlPlatform() override {
    // The audio device and the window are released before SDL_Quit, because closing them calls
    // into SDL.
    audio_.reset();
    window_.reset();
    sdl().SDL_Quit();
  }

  Clock& clock() override { return clock_; }
  EventSource& events() override { return events_; }
  AudioDevice& audio() override { return *audio_; }
  Desktop& desktop() override { return desktop_; }
  Window* window() override { return window_.get(); }
  bool isHeadless() const override { return false; }

  Status openWindow(const WindowOptions& options) override {
    // A second openWindow fails and leaves the first window as it is.
    if (window_) return Error{"the window is already open"};
    auto window = SdlWindow::create(options);
    if (!window) return Error{window.error()};
    window_ = std::move(*window);
    // From here on, pointer input maps to this window's media coordinates and dialogs open over
    // it.
    events_.attachWindow(window_.get());
    desktop_.setParent(window_->sdlWindow());
    return {};
  }

  void requestRaise() override {
    raiseRequested_ = true;
    events_.wake();
  }

 private:
  SystemClock clock_;
  SdlEventSource events_;
  SdlDesktop desktop_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<SdlWindow> window_;
  std::atomic<bool> raiseRequested_{false};
};

}  // namespace

Result<std::unique_ptr<Platform>> createSdlPlatform(const SdlOptions& options) {
  // SDL2 is loaded here, for a run with a window, not at start.
  if (const auto& loaded = loadSdl(); !loaded) return Error{"cannot start the display: " + loaded.error()};
  // The program decides when to end; closing its one window only asks it to.
  sdl().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Without this a poll now and then answers "nothing" although input is queued.
  sdl().SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
  if (sdl().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Error{std::string("cannot start the display: ") + sdl().SDL_GetError()};
  }
  if (options.requireVisibleDisplay) {
    const char* driver = sdl().SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // SDL is shut down here because no platform object will exist to do it.
    if (name == "dummy" || name == "offscreen") {
      sdl().SDL_Quit();
      return Error{"the video driver \"" + name + "\" shows no window"};
    }
  }
  const Uint32 wakeEventType = sdl().SDL_RegisterEvents(1);
  // SDL_RegisterEvents answers (Uint32)-1 when no user event types are left.
  if (wakeEventType == static_cast<Uint32>(-1)) {
    sdl().SDL_Quit();
    return Error{std::string("cannot register the wake event: ") + sdl().SDL_GetError()};
  }

  return Result<std::unique_ptr<Platform>>(std::make_unique<SdlPlatform>(wakeEventType, options));
}

}  // namespace platform
