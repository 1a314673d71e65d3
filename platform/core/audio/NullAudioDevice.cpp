#include "platform/core/audio/NullAudioDevice.h"

#include "platform/core/time/ManualClock.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

constexpr std::size_t kBlockFrames = 1024;
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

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
    scratch_.resize(frames * static_cast<std::size_t>(outputChannels()));
    mix(scratch_.data(), frames);
    if (tap_) tap_(scratch_.data(), frames);
    mixedFrames_ += frames;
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
