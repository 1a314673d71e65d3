// The mixer on SDL audio: SDL's audio thread pulls each block of output from the mixer.
#pragma once

#include "platform/core/audio/Mixer.h"
#include "platform/core/Result.h"

#include <SDL.h>

#include <memory>

namespace platform {

class SdlAudioDevice final : public Mixer {
 public:
  // Opens the default output (SDL's audio subsystem must be initialised) at `rate` or the
  // rate the device prefers, 16-bit stereo.
  static Result<std::unique_ptr<SdlAudioDevice>> open(int rate);
  ~SdlAudioDevice() override;

 private:
  struct CallbackTarget;
  SdlAudioDevice(const SDL_AudioSpec& spec, SDL_AudioDeviceID device, std::unique_ptr<CallbackTarget> target);
  static void fill(void* userdata, Uint8* stream, int length);

  SDL_AudioDeviceID device_;
  std::unique_ptr<CallbackTarget> target_;
};

}  // namespace platform
