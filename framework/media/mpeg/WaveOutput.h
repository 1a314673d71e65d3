// The sound side of the MPEG player: an input buffer of compressed audio with the time stamps
// that came with it, the decoder, and a ring of output buffers queued on an audio stream of the
// platform (the waveOut stand-in).
//
// Everything here runs on the player's worker thread, except the stream's done callback, which
// only lowers the count of queued buffers and wakes the worker.
#pragma once

#include "framework/media/mpeg/MpegClipReader.h"
#include "framework/media/mpeg/MpegDecoder.h"
#include "platform/core/audio/AudioDevice.h"
#include "platform/core/time/Clock.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace media {

class WaveOutput {
 public:
  static constexpr int kBufferCount = 16;
  static constexpr std::size_t kBufferBytes = 4608;  // one Layer II frame of 16-bit stereo
  static constexpr std::size_t kInputCapacity = 33792;
  static constexpr std::size_t kInputUsed = 32768;
  static constexpr int kStampCount = 1024;

  explicit WaveOutput(platform::AudioDevice& device);
  ~WaveOutput();
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  // Sets the decoder and the wave format up for the stream: `quality` 1, 2 or 4, `integer` for
  // the integer path (quarter bandwidth only). False when the decoder refuses.
  bool configure(const MpegStreamInfo& info, int channels, bool sixteenBit, int quality, bool integer);
  // Called on the audio thread whenever a buffer has been played.
  void setBufferDoneListener(std::function<void()> listener) { bufferDone_ = std::move(listener); }

  const platform::PcmFormat& format() const { return format_; }
  int queueDepth() const { return queueDepth_; }
  int framesPerBuffer() const { return framesPerBuffer_; }
  std::size_t maxFrameBytes() const { return maxFrameBytes_; }
  std::uint32_t ticksPerFrame() const { return ticksPerFrame_; }
  int skippedFrames() const { return skippedFrames_; }

  // Input. `inputWanted` is what the free output buffers still need beyond what is buffered.
  std::size_t inputWanted() const;
  std::size_t inputBuffered() const { return inputEnd_ - inputStart_; }
  // Room for `bytes` more at the tail (compacting the buffer when needed); null when full.
  std::uint8_t* reserveInput(std::size_t bytes);
  // `bytes` written at the reserved place; a time stamp belongs to their first byte.
  void commitInput(std::size_t bytes, bool hasTimeStamp, std::uint32_t timeStamp);
  void endInput() { inputEnded_ = true; }
  bool inputEnded() const { return inputEnded_; }
  // Drops the input and its stamps; the next sound starts at `ticks` (after a seek).
  void resetTiming(std::uint32_t ticks);

  // Opens the stream, retrying for up to `busyRetry` (by `clock`) while the device is busy;
  // `pauseBeforeRetry` waits a little between tries and answers false to give up at once.
  bool openDevice(const platform::Clock& clock, std::chrono::milliseconds busyRetry,
                  const std::function<bool()>& pauseBeforeRetry);
  bool deviceOpen() const { return stream_ != nullptr; }
  // Stops the sound, takes every buffer back (waiting at most `drainLimit`) and closes the
  // stream. The position stays where the sound stopped.
  void closeDevice(std::chrono::milliseconds drainLimit);
  void pause();
  void restart();

  // Decodes into the free buffers and queues them; returns how many were queued.
  int submit();
  // All input played: no more input, none left to decode, nothing queued.
  bool drained() const;
  int queued() const { return queued_.load(std::memory_order_acquire); }

  // Ticks of the sound being heard now.
  std::uint32_t position() const;
  std::uint32_t volume() const;

 private:
  struct Stamp {
    std::uint64_t inputOffset;
    std::uint32_t ticks;
  };
  struct Submitted {
    std::uint64_t streamOffset;  // bytes queued on the stream before this buffer
    std::uint32_t bytes;
    std::uint32_t ticks;         // time of its first sample
  };

  std::uint32_t frameTicks(std::uint64_t frameOffset);
  std::uint32_t heardAt(std::uint64_t playedBytes) const;
  void onBufferDone();
  // One buffer fewer in the device, never below zero.
  void releaseQueued();

  platform::AudioDevice& device_;
  MpegDecoder decoder_;
  platform::PcmFormat format_;
  std::function<void()> bufferDone_;
  std::unique_ptr<platform::BufferQueueStream> stream_;

  int queueDepth_ = 6;
  int framesPerBuffer_ = 4;
  std::size_t maxFrameBytes_ = 0;
  std::uint32_t ticksPerFrame_ = 0;
  int skippedFrames_ = 0;

  std::vector<std::uint8_t> input_;
  std::size_t inputStart_ = 0;
  std::size_t inputEnd_ = 0;
  std::uint64_t inputOffset_ = 0;  // input bytes consumed since the last timing reset
  bool inputEnded_ = false;
  std::array<Stamp, kStampCount> stamps_{};
  int stampFirst_ = 0;
  int stampCount_ = 0;
  std::uint32_t nextFrameTicks_ = 0;

  std::array<std::array<std::uint8_t, kBufferBytes>, kBufferCount> buffers_{};
  int nextBuffer_ = 0;
  std::atomic<int> queued_{0};
  std::array<Submitted, kBufferCount> submitted_{};
  int submittedFirst_ = 0;
  int submittedCount_ = 0;
  std::uint64_t streamBytes_ = 0;  // queued on the stream since it opened
  std::uint32_t startTicks_ = 0;   // where the sound starts when nothing is queued yet
  std::uint32_t stoppedAt_ = 0;    // where the sound stopped when the stream closed
};

}  // namespace media
