#include "platform/core/audio/NullAudioDevice.h"

#include "platform/core/time/ManualClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace platform {
namespace {

constexpr std::size_t kBlockFrames = 1024;
constexpr auto kPumpInterval = std::chrono::milliseconds(5);
// For a stream whose feeder has not said it ends: long enough for a feeder that a loaded machine
// has set aside for a while; paid in full only once such a stream has really ended and waits to
// be closed.
constexpr auto kFeederWait = std::chrono::milliseconds(1000);
// For a stream fed until its feeder says the data has ended (the MPEG player's): the device waits
// as long as it takes, which is never paid at a clip's end. The bound only keeps a feeder that
// died from stopping the run for ever.
constexpr auto kAwaitedFeederWait = std::chrono::seconds(60);

}  // namespace

NullAudioDevice::NullAudioDevice(Clock& clock, int outputRate, int outputChannels)
    : Mixer(outputRate, outputChannels), clock_(clock), lastMs_(clock.nowMs()) {
  manualClock_ = dynamic_cast<ManualClock*>(&clock);
  if (manualClock_) {
    listenerId_ = manualClock_->addListener([this](std::uint32_t) { catchUp(); });
  } else {
    thread_ = std::thread([this] { run(); });
  }
}

NullAudioDevice::~NullAudioDevice() {
  if (manualClock_) manualClock_->removeListener(listenerId_);
  if (thread_.joinable()) {
    {
      std::lock_guard lock(stopMutex_);
      stopping_ = true;
    }
    stopSignal_.notify_all();
    thread_.join();
  }
}

void NullAudioDevice::setTap(Tap tap) {
  std::lock_guard lock(pumpMutex_);
  tap_ = std::move(tap);
}

void NullAudioDevice::catchUp() {
  std::lock_guard lock(pumpMutex_);
  const std::uint32_t now = clock_.nowMs();
  elapsedMs_ += elapsedMs(lastMs_, now);
  lastMs_ = now;
  // From the total elapsed time, not per step, so rounding never drifts.
  const std::uint64_t target = elapsedMs_ * static_cast<std::uint64_t>(outputRate()) / 1000u;
  while (mixedFrames_ < target) {
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(target - mixedFrames_, kBlockFrames));
    if (manualClock_) waitForFeeders(frames);
    scratch_.resize(frames * static_cast<std::size_t>(outputChannels()));
    mix(scratch_.data(), frames);
    if (tap_) tap_(scratch_.data(), frames);
    mixedFrames_ += frames;
  }
}

void NullAudioDevice::waitForFeeders(std::size_t frames) {
  // A scripted run's clock jumps ahead of real time, while the feeders of the streams (the MPEG
  // player's decoder) run in real time: mixing on would record silence in the middle of a clip.
  // The device waits a little for a starved stream, and stops waiting for it once it has waited
  // in vain (the stream has ended and is about to be closed).
  const Mixer::Starved starved = streamStarved(frames);
  if (starved == Mixer::Starved::none) {
    gaveUpWaiting_ = false;
    return;
  }
  if (gaveUpWaiting_) return;
  const auto until = std::chrono::steady_clock::now() +
                     (starved == Mixer::Starved::awaited ? kAwaitedFeederWait : kFeederWait);
  while (streamStarved(frames) != Mixer::Starved::none) {
    if (std::chrono::steady_clock::now() >= until) {
      if (starved == Mixer::Starved::awaited) std::fprintf(stderr, "headless audio: a stream's feeder gave nothing for a minute; playing on without it\n");
      gaveUpWaiting_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void NullAudioDevice::run() {
  std::unique_lock lock(stopMutex_);
  while (!stopping_) {
    lock.unlock();
    catchUp();
    lock.lock();
    stopSignal_.wait_for(lock, kPumpInterval, [this] { return stopping_; });
  }
}

}  // namespace platform
