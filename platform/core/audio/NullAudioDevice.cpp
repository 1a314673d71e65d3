#include "platform/core/audio/NullAudioDevice.h"

#include "platform/core/time/ManualClock.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

constexpr std::size_t kBlockFrames = 1024;
constexpr auto kPumpInterval = std::chrono::milliseconds(5);
// Long enough for a decoder thread that a loaded machine has set aside for a while; paid in full
// only once a clip has really ended and waits to be closed.
constexpr auto kFeederWait = std::chrono::milliseconds(1000);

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
    if (manualClock_) waitForFeeders();
    const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(target - mixedFrames_, kBlockFrames));
    scratch_.resize(frames * static_cast<std::size_t>(outputChannels()));
    mix(scratch_.data(), frames);
    if (tap_) tap_(scratch_.data(), frames);
    mixedFrames_ += frames;
  }
}

void NullAudioDevice::waitForFeeders() {
  // A scripted run's clock jumps ahead of real time, while the feeders of the streams (the MPEG
  // player's decoder) run in real time: mixing on would record silence in the middle of a clip.
  // The device waits a little for a starved stream, and stops waiting for it once it has waited
  // in vain (the stream has ended and is about to be closed).
  if (!streamStarved()) {
    gaveUpWaiting_ = false;
    return;
  }
  if (gaveUpWaiting_) return;
  const auto until = std::chrono::steady_clock::now() + kFeederWait;
  while (streamStarved()) {
    if (std::chrono::steady_clock::now() >= until) {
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
