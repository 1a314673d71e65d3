/*
 * A software mixer behind an audio device. Buffer-queue streams and a single interface-sound voice
 * are summed into a float stereo buffer under one mutex, then scaled and clipped to 16-bit output.
 * Each Stream shares its StreamState with the mixer's streams_ list. Destroying a Stream first
 * takes the state out of the list, then marks it dead under its callback mutex. Done callbacks are
 * gathered during mix and run only after the mixer's mutex is released. A long, non-looping
 * interface sound lowers the streams while it plays.
 */
#include "platform/core/audio/Mixer.h"

#include "platform/core/files/DiscPath.h"
#include "platform/core/files/SystemPaths.h"
#include "platform/core/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// A sound file larger than this is not an interface sound.
constexpr std::size_t kLargestSoundFile = 64u << 20;

}  // namespace

struct Mixer::StreamState {
  StreamState(const PcmFormat& format, int outputRate, BufferQueueStream::DoneCallback callback)
      : voice(format, outputRate), onDone(std::move(callback)) {}

  MixerVoice voice;  // guarded by the mixer's mutex
  bool fedUntilEnd = false;  // guarded by the mixer's mutex
  // Held while a done callback runs, so that destroying the stream waits for it; recursive so
  // that a callback may still touch its own stream.
  std::recursive_mutex callbackMutex;
  bool alive = true;  // guarded by callbackMutex
  BufferQueueStream::DoneCallback onDone;
};

class Mixer::Stream final : public BufferQueueStream {
 public:
  Stream(Mixer& mixer, std::shared_ptr<StreamState> state, const PcmFormat& format)
      : mixer_(mixer), state_(std::move(state)), format_(format) {}

  // Removing the state first stops later mixes from collecting its tags. Taking callbackMutex then
  // waits for a callback already running, and makes any callback still pending from this mix see
  // alive as false.
  ~Stream() override {
    mixer_.removeStream(state_.get());
    std::lock_guard lock(state_->callbackMutex);
    state_->alive = false;
  }

  bool write(const void* data, std::size_t bytes, void* tag) override {
    // A null pointer with zero length is accepted as an empty buffer.
    if (!data && bytes > 0) return false;
    std::lock_guard lock(mixer_.mutex_);
    state_->voice.queue(static_cast<const std::uint8_t*>(data), bytes, tag);
    return true;
  }

  void pause() override {
    std::lock_guard lock(mixer_.mutex_);
    state_->voice.setPaused(true);
  }

  void restart() override {
    std::lock_guard lock(mixer_.mutex_);
    state_->voice.setPaused(false);
  }

  void reset() override {
    std::vector<void*> tags;
    {
      std::lock_guard lock(mixer_.mutex_);
      state_->voice.clear(tags);
      state_->voice.setPaused(true);
    }
    // Tags are collected under the mixer's mutex but handed back outside it, so the callbacks
    // never run with that mutex held.
    std::lock_guard lock(state_->callbackMutex);
    if (state_->onDone) {
      for (void* tag : tags) state_->onDone(tag);
    }
  }

  std::uint64_t playedBytes() const override {
    std::lock_guard lock(mixer_.mutex_);
    return state_->voice.playedBytes();
  }

  std::uint32_t volume() const override {
    std::lock_guard lock(mixer_.mutex_);
    return state_->voice.volume();
  }

  void setVolume(std::uint32_t volume) override {
    std::lock_guard lock(mixer_.mutex_);
    state_->voice.setVolume(volume);
  }

  const PcmFormat& format() const override { return format_; }

  void setFedUntilEnd(bool fed) override {
    std::lock_guard lock(mixer_.mutex_);
    state_->fedUntilEnd = fed;
  }

 private:
  Mixer& mixer_;
  std::shared_ptr<StreamState> state_;
  const PcmFormat format_;
};

Mixer::Mixer(int outputRate, int outputChannels)
    : outputRate_(outputRate), outputChannels_(std::clamp(outputChannels, 1, 2)) {}

Mixer::~Mixer() = default;

// Tells the caller whether to wait before mixing. It answers awaited at once when a fed-until-end
// stream lacks the bytes for this block. It answers other when an ordinary stream has played and
// then run dry, and none otherwise. Paused streams never count.
Mixer::Starved Mixer::streamStarved(std::size_t outputFrames) const {
  std::lock_guard lock(mutex_);
  Starved starved = Starved::none;
  for (const auto& stream : streams_) {
    const MixerVoice& voice = stream->voice;
    if (voice.paused()) continue;
    if (stream->fedUntilEnd) {
      // The source frames the block needs, and two more for the resampler's look-ahead.
      const PcmFormat& format = voice.format();
      // Rounded up. For 512 output frames at 44100 Hz from a 22050 Hz stream, this is 256 + 2 =
      // 258 source frames, or 516 bytes for 16-bit mono.
      const std::uint64_t frames =
          (static_cast<std::uint64_t>(outputFrames) * static_cast<std::uint64_t>(format.sampleRate) +
           static_cast<std::uint64_t>(outputRate_) - 1) / static_cast<std::uint64_t>(outputRate_) + 2;
      if (voice.unplayedBytes() < frames * static_cast<std::uint64_t>(format.bytesPerFrame())) return Starved::awaited;
      continue;
    }
    // Only a stream that has played something counts, so a fresh stream waiting for its first
    // buffer does not.
    if (voice.finished() && voice.playedBytes() > 0) starved = Starved::other;
  }
  return starved;
}

std::unique_ptr<BufferQueueStream> Mixer::openStream(const PcmFormat& format, BufferQueueStream::DoneCallback onDone,
                                                     AudioOpenResult* result) {
  const auto answer = [result](AudioOpenResult value) {
    if (result) *result = value;
  };
  // The format is checked before anything is allocated, so a bad format leaves the stream list
  // untouched.
  if (!checkPcmFormat(format)) {
    answer(AudioOpenResult::badFormat);
    return nullptr;
  }
  auto state = std::make_shared<StreamState>(format, outputRate_, std::move(onDone));
  {
    std::lock_guard lock(mutex_);
    // At kMaxStreams the answer is busy, which lets callers retry as they would with a busy
    // device.
    if (streams_.size() >= kMaxStreams) {
      answer(AudioOpenResult::busy);
      return nullptr;
    }
    streams_.push_back(state);
  }
  answer(AudioOpenResult::ok);
  return std::make_unique<Stream>(*this, std::move(state), format);
}

// Matches by state pointer; a state that is not in the list leaves the list as it is.
void Mixer::removeStream(const StreamState* state) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [state](const auto& entry) { return entry.get() == state; });
}

bool Mixer::playSound(const void* waveImage, std::size_t bytes, bool loop) {
  if (!waveImage) return false;
  const std::span<const std::uint8_t> image(static_cast<const std::uint8_t*>(waveImage), bytes);
  const auto header = readWaveHeader(image);
  if (!header) return false;
  const auto format = playableFormat(*header);
  if (!format) return false;

  // Only the data chunk is copied out of the caller's image, and it is kept in soundData_ beside
  // the voice that plays it.
  std::vector<std::uint8_t> data(image.begin() + static_cast<std::ptrdiff_t>(header->dataOffset),
                                 image.begin() + static_cast<std::ptrdiff_t>(header->dataOffset + header->dataBytes));
  auto voice = std::make_unique<MixerVoice>(*format, outputRate_);
  voice->queue(data.data(), data.size(), nullptr);
  voice->setLooping(loop);
  // Length in seconds: 441000 bytes at 22050 Hz with blockAlign 2 is 10 s. A blockAlign of 0
  // counts as 1.
  const double seconds = static_cast<double>(header->dataBytes) /
                         (static_cast<double>(header->sampleRate) * std::max<unsigned>(1, header->blockAlign));
  // Only a non-looping sound longer than kNarrationSeconds ducks the streams.
  const bool narration = !loop && seconds > kNarrationSeconds;

  std::unique_ptr<MixerVoice> oldVoice;
  std::vector<std::uint8_t> oldData;
  {
    std::lock_guard lock(mutex_);
    oldVoice = std::exchange(sound_, std::move(voice));
    oldData = std::exchange(soundData_, std::move(data));
    narrating_ = narration;
  }
  return true;  // the old sound is freed here, outside the lock
}

bool Mixer::playSoundFile(const std::string& path, bool loop) {
  // The path is matched ignoring case, and the file is read with kLargestSoundFile as the limit.
  // Either failure returns false.
  const auto found = findFileIgnoringCase(path);
  if (!found) return false;
  const auto bytes = readWholeFile(*found, kLargestSoundFile);
  if (!bytes) return false;
  return playSound(bytes->data(), bytes->size(), loop);
}

void Mixer::stopSound() {
  // These are declared before the lock guard, so they are destroyed after it unlocks, and the old
  // sound is freed outside the lock.
  std::unique_ptr<MixerVoice> oldVoice;
  std::vector<std::uint8_t> oldData;
  std::lock_guard lock(mutex_);
  oldVoice = std::move(sound_);
  oldData = std::move(soundData_);
  narrating_ = false;
}

bool Mixer::isSoundPlaying() const {
  std::lock_guard lock(mutex_);
  return sound_ && !sound_->finished();
}

void Mixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  // NaN becomes full volume; any other value is clamped to 0..1.
  masterVolume_ = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::setMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

bool Mixer::isMuted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
  std::vector<std::pair<std::shared_ptr<StreamState>, void*>> finished;
  {
    std::lock_guard lock(mutex_);
    // The buffer is always stereo, two floats a frame, whatever the output channel count.
    mixBuffer_.assign(frames * 2, 0.0f);
    std::vector<void*> tags;
    for (const auto& stream : streams_) {
      stream->voice.mixInto(mixBuffer_.data(), frames);
      tags.clear();
      // Each tag is paired with the shared state, so the state outlives a Stream destroyed before
      // the callbacks run.
      stream->voice.collectFinished(tags);
      for (void* tag : tags) finished.emplace_back(stream, tag);
    }
    // The streams glide towards a quarter while narration speaks, and back after it.
    const float target = sound_ && narrating_ && !sound_->finished() ? kDuckedGain : 1.0f;
    if (target != 1.0f || streamGain_ != 1.0f) {
      // The gain moves one step per frame, so a full glide from 1 down to kDuckedGain lasts
      // kDuckGlideSeconds times (1 - kDuckedGain).
      const float step = static_cast<float>(1.0 / (kDuckGlideSeconds * outputRate_));
      for (std::size_t i = 0; i < frames; ++i) {
        streamGain_ = streamGain_ > target ? std::max(target, streamGain_ - step) : std::min(target, streamGain_ + step);
        mixBuffer_[i * 2] *= streamGain_;
        mixBuffer_[i * 2 + 1] *= streamGain_;
      }
    }
    // The interface sound is added after ducking, so it stays at full level. A finished sound is
    // dropped and its narration flag cleared.
    if (sound_) {
      sound_->mixInto(mixBuffer_.data(), frames);
      if (sound_->finished()) {
        sound_.reset();
        soundData_.clear();
        narrating_ = false;
      }
    }
    // Voices keep playing while muted, so unmuting resumes where the sound has got to.
    const float gain = muted_ ? 0.0f : masterVolume_;
    for (std::size_t i = 0; i < frames; ++i) {
      const float left = mixBuffer_[i * 2] * gain;
      const float right = mixBuffer_[i * 2 + 1] * gain;
      const auto clip = [](float value) {
        // Scaled to 16-bit and rounded: 0.5 gives 16384, and 1.0 clips to 32767.
        return static_cast<std::int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
      };
      if (outputChannels_ == 2) {
        out[i * 2] = clip(left);
        out[i * 2 + 1] = clip(right);
      } else {
        // Mono output averages the two channels.
        out[i] = clip((left + right) * 0.5f);
      }
    }
  }
  // Runs with only the stream's callback mutex held. A tag whose stream was destroyed meanwhile is
  // dropped, because alive is then false.
  for (auto& [state, tag] : finished) {
    std::lock_guard lock(state->callbackMutex);
    if (state->alive && state->onDone) state->onDone(tag);
  }
}

}  // namespace platform
