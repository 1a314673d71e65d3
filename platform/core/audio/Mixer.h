// The program's own small mixer, and the AudioDevice every backend offers. Audio is pulled: the
// backend's audio thread (SDL's callback, or the null device's clock) calls mix() for the next
// block of output, and the mixer asks each voice for its share. Voices are the interface sound
// and the buffer-queue streams; each is converted from its own format to the output's.
//
// While the interface sound speaks (a sound longer than a second, played once: narration, not a
// click) the streams, which carry excerpts and movie sound, are lowered to a quarter, gliding
// there and back over a few milliseconds, so the excerpt ducks under the voice instead of
// covering it.
//
// Done callbacks run on the thread that calls mix() (or reset()), after the mixer's lock is
// released; once a stream is destroyed none of its callbacks runs any more. Streams are closed
// before the device that opened them goes.
#pragma once

#include "platform/core/audio/AudioDevice.h"
#include "platform/core/audio/MixerVoice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class Mixer : public AudioDevice {
 public:
  // Output of `outputChannels` (1 or 2) interleaved 16-bit samples at `outputRate`.
  Mixer(int outputRate, int outputChannels);
  ~Mixer() override;

  std::unique_ptr<BufferQueueStream> openStream(const PcmFormat& format, BufferQueueStream::DoneCallback onDone,
                                                AudioOpenResult* result = nullptr) override;
  // A new sound replaces one still playing, as the system's sound call does.
  bool playSound(const void* waveImage, std::size_t bytes, bool loop) override;
  bool playSoundFile(const std::string& path, bool loop) override;
  void stopSound() override;
  bool isSoundPlaying() const override;
  // Volumes outside 0..1 (and NaN) are held to the range: the master gain never amplifies.
  void setMasterVolume(float volume) override;
  float masterVolume() const override;
  void setMuted(bool muted) override;
  bool isMuted() const override;

  // Fills `frames` frames of output. Called by the backend's audio thread.
  void mix(std::int16_t* out, std::size_t frames);

  // Which stream, if any, has run out of queued data while not paused: one whose feeder keeps it
  // fed until the end (setFedUntilEnd; the feeder is behind), or another that has started
  // playing (its feeder is behind, or has not yet closed a stream it has finished with).
  // A stream fed until the end counts as starved as soon as it holds less than the next
  // `outputFrames` of output need, so that a block is never mixed with a gap in it.
  enum class Starved { none, awaited, other };
  Starved streamStarved(std::size_t outputFrames = 0) const;

  int outputRate() const { return outputRate_; }
  int outputChannels() const { return outputChannels_; }

  // Streams open at once before openStream answers `busy`.
  static constexpr std::size_t kMaxStreams = 8;
  // The streams' gain under narration, and the shortest sound that counts as narration.
  static constexpr float kDuckedGain = 0.25f;
  static constexpr double kNarrationSeconds = 1.0;
  // How long the streams take to glide to the ducked gain and back.
  static constexpr double kDuckGlideSeconds = 0.02;

 private:
  class Stream;
  struct StreamState;

  void removeStream(const StreamState* state);

  const int outputRate_;
  const int outputChannels_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<StreamState>> streams_;
  std::unique_ptr<MixerVoice> sound_;
  std::vector<std::uint8_t> soundData_;
  std::vector<float> mixBuffer_;
  bool narrating_ = false;     // guarded by mutex_: the sound playing is narration
  float streamGain_ = 1.0f;    // guarded by mutex_: where the glide has got to
  float masterVolume_ = 1.0f;  // guarded by mutex_
  bool muted_ = false;         // guarded by mutex_
};

}  // namespace platform
