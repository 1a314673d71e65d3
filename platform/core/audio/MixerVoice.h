// One source of sound inside the mixer: a queue of PCM buffers in the source's format, decoded
// to float, converted to the output rate and added into the mix with its volume. A buffer-queue
// stream is one voice; the interface sound is another, looping over its one buffer when asked.
//
// Not locked: the Mixer guards every voice with its own mutex.
#pragma once

#include "platform/core/audio/AudioDevice.h"
#include "platform/core/audio/Resampler.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class MixerVoice {
 public:
  MixerVoice(const PcmFormat& format, int outputRate);

  const PcmFormat& format() const { return format_; }

  // Queues `bytes` bytes at `data`; they are read while the voice plays and must stay valid
  // until the buffer is finished or the voice cleared.
  void queue(const std::uint8_t* data, std::size_t bytes, void* tag);

  // The queued data repeats for ever (the interface sound's loop).
  void setLooping(bool looping) { looping_ = looping; }
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void setVolume(std::uint32_t volume) { volume_ = volume; }
  std::uint32_t volume() const { return volume_; }

  // Adds up to `frames` output frames into `mix` (stereo float) and returns how many it had.
  std::size_t mixInto(float* mix, std::size_t frames);

  // Appends the tags of buffers played to their end, in queue order, and forgets them.
  void collectFinished(std::vector<void*>& done);

  // Empties the voice, appending every queued buffer's tag in order; the position is 0 again.
  void clear(std::vector<void*>& done);

  // Source bytes played since the start or the last clear.
  std::uint64_t playedBytes() const;

  // Nothing is queued or still sounding.
  bool finished() const;
  // Source bytes queued and not yet played.
  std::uint64_t unplayedBytes() const;

 private:
  struct Buffer {
    const std::uint8_t* data;
    std::size_t bytes;
    void* tag;
    std::uint64_t endByte;  // position at which the buffer has been played
  };

  // Decodes up to `frames` frames from the queue into the resampler; false when there is none.
  bool decodeMore(std::size_t frames);
  float sampleAt(const std::uint8_t* at) const;

  PcmFormat format_;
  int bytesPerFrame_;
  Resampler resampler_;
  std::deque<Buffer> buffers_;
  std::size_t readIndex_ = 0;   // buffer being decoded
  std::size_t readOffset_ = 0;  // within it
  std::uint8_t partial_[4] = {};  // a frame split across two buffers
  int partialBytes_ = 0;
  std::uint64_t queuedBytes_ = 0;
  std::uint64_t droppedBytes_ = 0;  // a partial frame at the very end, counted as played
  bool looping_ = false;
  bool paused_ = false;
  std::uint32_t volume_ = 0xFFFFFFFF;
  std::vector<float> decoded_;
  std::vector<float> resampled_;
};

}  // namespace platform
