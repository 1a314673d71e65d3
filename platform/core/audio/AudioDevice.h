// The audio seam between the framework and the machine.
//
// One device, one mixer. The mixer pulls samples from its voices on the device's own thread:
// one voice for interface sounds (WAVE images played whole or looped, the sndPlaySound stand-in)
// and any number of buffer-queue streams (the waveOut stand-in used by the MPEG player and movie
// sound). Backends: SDL audio for the program, a null device for headless runs and tests that
// consumes samples in step with a clock, so positions and completions still advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct PcmFormat {
  int sampleRate = 22050;   // frames per second
  int channels = 1;         // 1 or 2, interleaved
  int bitsPerSample = 16;   // 8 (unsigned) or 16 (signed little-endian)

  int bytesPerFrame() const { return channels * bitsPerSample / 8; }
  int bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
};

// A stream of PCM buffers played one after another, as waveOut plays its headers. Buffers stay
// owned by the caller until their done callback; the callback runs on the audio thread and must
// only do what is safe there (lower a counter, signal an event).
class BufferQueueStream {
 public:
  using DoneCallback = std::function<void(void* tag)>;

  virtual ~BufferQueueStream() = default;

  // Queues `bytes` bytes at `data`; `tag` is handed back to the done callback.
  virtual bool write(const void* data, std::size_t bytes, void* tag) = 0;
  virtual void pause() = 0;
  virtual void restart() = 0;
  // Stops playing and hands every queued buffer back through the done callback, in order;
  // the position starts again at 0. The stream is left paused, as waveOutReset leaves it.
  virtual void reset() = 0;
  // Bytes played since opening or the last reset.
  virtual std::uint64_t playedBytes() const = 0;
  // Volume as waveOutGetVolume gives it: left in the low word, right in the high word.
  virtual std::uint32_t volume() const = 0;
  virtual void setVolume(std::uint32_t volume) = 0;
  virtual const PcmFormat& format() const = 0;
  // Whether a feeder on a thread of its own keeps the stream fed until it says, with false, that
  // the data has ended. A device that keeps scripted time then waits for the feeder whenever the
  // stream runs dry, from its first buffer on, instead of playing on without it. Off by default:
  // a feeder on the mixing thread itself could never catch up while the device waits.
  virtual void setFedUntilEnd(bool /*fed*/) {}
};

enum class AudioOpenResult { ok, busy, badFormat, noDevice };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Opens a buffer-queue stream; `result` says why when the answer is null. A busy device
  // answers `busy`, so callers can retry as they would with a waveOut device.
  virtual std::unique_ptr<BufferQueueStream> openStream(const PcmFormat& format,
                                                        BufferQueueStream::DoneCallback onDone,
                                                        AudioOpenResult* result = nullptr) = 0;

  // The interface-sound voice: plays a whole RIFF WAVE image (copied), replacing nothing (the
  // caller stops the current sound first). Returns false when the image cannot be played.
  virtual bool playSound(const void* waveImage, std::size_t bytes, bool loop) = 0;
  virtual bool playSoundFile(const std::string& path, bool loop) = 0;
  virtual void stopSound() = 0;
  // Whether the interface sound is still sounding (a looping one until stopped).
  virtual bool isSoundPlaying() const { return false; }

  // The user's master volume over everything the device plays, 0 (silent) to 1 (as mixed), and
  // the mute that silences it without forgetting the volume. A device without a mixer of its own
  // ignores both.
  virtual void setMasterVolume(float /*volume*/) {}
  virtual float masterVolume() const { return 1.0f; }
  virtual void setMuted(bool /*muted*/) {}
  virtual bool isMuted() const { return false; }
};

}  // namespace platform
