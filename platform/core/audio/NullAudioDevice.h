// An audio device without a sound card: the mixer runs as if a card pulled its output, in step
// with a clock, and the output goes nowhere (or to a tap, for tests). Positions advance and
// buffers complete exactly as with real output, so headless runs keep time.
//
// With a ManualClock the mixing happens inside ManualClock::advance, on the advancing thread,
// so a test sees completions in clock order. With any other clock a thread mixes every few
// milliseconds.
#pragma once

#include "platform/core/time/Clock.h"
#include "platform/core/audio/Mixer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class ManualClock;

class NullAudioDevice final : public Mixer {
 public:
  using Tap = std::function<void(const std::int16_t* samples, std::size_t frames)>;

  explicit NullAudioDevice(Clock& clock, int outputRate = 44100, int outputChannels = 2);
  ~NullAudioDevice() override;

  // Receives every block of output; set it before the clock moves.
  void setTap(Tap tap);

  // Mixes up to the clock's present time. Called by the clock or the thread; callable by tests.
  void catchUp();

 private:
  void run();

  Clock& clock_;
  ManualClock* manualClock_ = nullptr;
  int listenerId_ = 0;

  // Under a manual clock, waits (bounded) for a starved stream's feeder before mixing the next
  // `frames` frames.
  void waitForFeeders(std::size_t frames);

  std::mutex pumpMutex_;  // one catch-up at a time
  bool gaveUpWaiting_ = false;  // guarded by pumpMutex_
  std::uint32_t lastMs_;
  std::uint64_t elapsedMs_ = 0;
  std::uint64_t mixedFrames_ = 0;
  std::vector<std::int16_t> scratch_;
  Tap tap_;

  std::thread thread_;
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};

}  // namespace platform
