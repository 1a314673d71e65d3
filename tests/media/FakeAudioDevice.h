// An audio device for the player's tests. It records what is opened and written and plays
// buffers when the test says so: at once on write, or when the test calls `playAll`. It can
// answer "busy" for a number of opens and can block inside write until released, to stand for a
// device that hangs.
#pragma once

#include "platform/core/audio/AudioDevice.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace mpegtest {

class FakeAudioDevice final : public platform::AudioDevice {
 public:
  enum class Consumption { immediate, manual };

  explicit FakeAudioDevice(Consumption consumption = Consumption::immediate) : consumption_(consumption) {}
  ~FakeAudioDevice() override;

  std::unique_ptr<platform::BufferQueueStream> openStream(const platform::PcmFormat& format,
                                                          platform::BufferQueueStream::DoneCallback onDone,
                                                          platform::AudioOpenResult* result) override;
  bool playSound(const void*, std::size_t, bool) override { return false; }
  bool playSoundFile(const std::string&, bool) override { return false; }
  void stopSound() override {}

  // Answers "busy" to the next `count` opens (-1: always).
  void setBusy(int count);
  // Makes the next write block until `release` (a hanging device).
  void blockWrites();
  void release();

  // Manual consumption: plays every queued buffer now, on the calling thread.
  void playAll();

  int openAttempts() const;
  int opens() const;
  int liveStreams() const;
  std::vector<platform::PcmFormat> formats() const;
  std::vector<std::uint8_t> written() const;  // every byte written, in order

 private:
  friend class FakeStream;
  struct Queued {
    const void* data;
    std::size_t bytes;
    void* tag;
  };

  Consumption consumption_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  int busy_ = 0;
  bool block_ = false;
  int openAttempts_ = 0;
  int opens_ = 0;
  int liveStreams_ = 0;
  std::vector<platform::PcmFormat> formats_;
  std::vector<std::uint8_t> written_;
  class FakeStream* current_ = nullptr;
};

}  // namespace mpegtest
