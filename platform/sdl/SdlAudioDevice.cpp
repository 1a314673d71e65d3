#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlLibrary.h"

#include <cstring>
#include <string>

namespace platform {

// What SDL's callback reaches: the mixer is set only once it exists, before the device starts.
struct SdlAudioDevice::CallbackTarget {
  Mixer* mixer = nullptr;
  int channels = 2;
};

void SdlAudioDevice::fill(void* userdata, Uint8* stream, int length) {
  auto* target = static_cast<CallbackTarget*>(userdata);
  if (!target->mixer) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  const auto frames = static_cast<std::size_t>(length) / (sizeof(std::int16_t) * static_cast<std::size_t>(target->channels));
  target->mixer->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::open(int rate) {
  auto target = std::make_unique<CallbackTarget>();
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;  // about 23 ms at 44.1 kHz
  wanted.callback = &SdlAudioDevice::fill;
  wanted.userdata = target.get();
  SDL_AudioSpec obtained{};
  // SDL converts channels and sample format; the mixer converts the rate itself.
  const SDL_AudioDeviceID device = sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) return Error{std::string("cannot open the sound output: ") + sdl().SDL_GetError()};
  target->channels = obtained.channels;
  std::unique_ptr<SdlAudioDevice> result(new SdlAudioDevice(obtained, device, std::move(target)));
  sdl().SDL_PauseAudioDevice(device, 0);
  return result;
}

SdlAudioDevice::SdlAudioDevice(const SDL_AudioSpec& spec, SDL_AudioDeviceID device, std::unique_ptr<CallbackTarget> target)
    : Mixer(spec.freq, spec.channels), device_(device), target_(std::move(target)) {
  sdl().SDL_LockAudioDevice(device_);
  target_->mixer = this;
  sdl().SDL_UnlockAudioDevice(device_);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Stops the callback before the mixer goes.
  sdl().SDL_CloseAudioDevice(device_);
}

}  // namespace platform
