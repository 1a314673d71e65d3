/*
 * Builds the parts in member order, the clock first, because the event source and the null audio
 * device hold references to it. It then wires the event source's hooks to the window, which may
 * not exist yet. Audio can be tapped into a recorder and written out at the end.
 */
#include "platform/null/HeadlessPlatform.h"

namespace platform {
namespace {

std::unique_ptr<Clock> makeClock(bool manual) {
  if (manual) return std::make_unique<ManualClock>();
  return std::make_unique<SystemClock>();
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(const HeadlessOptions& options)
    : options_(options),
      clock_(makeClock(options.manualClock)),
      manualClock_(dynamic_cast<ManualClock*>(clock_.get())),
      events_(*clock_),
      desktop_(options.messages),
      audio_(std::make_unique<NullAudioDevice>(*clock_, options.audioRate)) {
  // Raise requests only set a flag and wake the source; the raise itself happens here, on the
  // waiting thread.
  events_.setIdleHook([this] {
    if (raiseRequested_.exchange(false) && window_) window_->raise();
  });
  events_.setFullScreenToggle([this] {
    if (window_) window_->toggleFullScreen();
  });
  events_.setScaleStep([this](int step) {
    if (window_) window_->stepScale(step);
  });
}

HeadlessPlatform::~HeadlessPlatform() {
  // The audio device listens to the clock (and feeds the recorder); it goes first.
  audio_.reset();
}

Status HeadlessPlatform::setInputFeeder(InputFeeder* feeder) {
  // A null feeder is accepted on either clock; only a non-null one needs the manual clock.
  if (feeder && !manualClock_) return Error{"a script needs the headless platform's manual clock"};
  events_.setFeeder(feeder);
  return {};
}

Status HeadlessPlatform::recordAudioTo(const std::string& path) {
  // One recording per platform: recorder_ is never reset, so a second call fails even after
  // finishAudioRecording().
  if (recorder_) return Error{"the sound is already recorded to " + recorder_->path()};
  recorder_ = std::make_unique<AudioRecorder>(path, audio_->outputRate(), audio_->outputChannels());
  AudioRecorder* recorder = recorder_.get();
  // The tap holds a raw recorder pointer. This is sound because the destructor resets audio_
  // before recorder_, which is declared later, is destroyed.
  audio_->setTap([recorder](const std::int16_t* samples, std::size_t frames) { recorder->append(samples, frames); });
  return {};
}

Status HeadlessPlatform::finishAudioRecording() {
  if (!recorder_) return {};
  // Whatever the clock has reached is played; the rest of a sound never sounded.
  audio_->catchUp();
  return recorder_->write();
}

Status HeadlessPlatform::openWindow(const WindowOptions& options) {
  if (window_) return Error{"the window is already open"};
  if (options.mediaWidth <= 0 || options.mediaHeight <= 0) {
    return Error{"cannot open a window of " + std::to_string(options.mediaWidth) + " by " +
                 std::to_string(options.mediaHeight) + " pixels"};
  }
  window_ = std::make_unique<HeadlessWindow>(options, options_.desktop);
  return {};
}

void HeadlessPlatform::requestRaise() {
  raiseRequested_ = true;
  events_.wake();
}

std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(const HeadlessOptions& options) {
  return std::make_unique<HeadlessPlatform>(options);
}

}  // namespace platform
