// The headless platform: no display, no sound card. The window is off-screen, audio goes to
// the null device (which still keeps time), message boxes answer with their default button.
// Scripted runs use a manual clock, so the same script gives the same run every time.
#pragma once

#include "platform/core/audio/AudioRecorder.h"
#include "platform/core/time/ManualClock.h"
#include "platform/core/audio/NullAudioDevice.h"
#include "platform/core/Platform.h"
#include "platform/core/time/SystemClock.h"
#include "platform/null/HeadlessDesktop.h"
#include "platform/null/HeadlessEventSource.h"
#include "platform/null/HeadlessWindow.h"

#include <atomic>
#include <memory>

namespace platform {

struct HeadlessOptions {
  bool manualClock = false;  // time moves only when told (scripts, tests)
  Size desktop = {1024, 768};
  int audioRate = 44100;
  std::FILE* messages = stderr;  // where message boxes print; null for silence
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(const HeadlessOptions& options);
  ~HeadlessPlatform() override;

  Clock& clock() override { return *clock_; }
  EventSource& events() override { return events_; }
  AudioDevice& audio() override { return *audio_; }
  Desktop& desktop() override { return desktop_; }
  Status openWindow(const WindowOptions& options) override;
  Window* window() override { return window_.get(); }
  bool isHeadless() const override { return true; }
  void requestRaise() override;
  ManualClock* scriptClock() override { return manualClock_; }
  Status setInputFeeder(InputFeeder* feeder) override;
  Status recordAudioTo(const std::string& path) override;
  Status finishAudioRecording() override;

  // The concrete parts, for hosts and tests.
  ManualClock* manualClock() { return manualClock_; }
  HeadlessEventSource& headlessEvents() { return events_; }
  HeadlessWindow* headlessWindow() { return window_.get(); }
  HeadlessDesktop& headlessDesktop() { return desktop_; }
  NullAudioDevice& nullAudio() { return *audio_; }

 private:
  HeadlessOptions options_;
  std::unique_ptr<Clock> clock_;
  ManualClock* manualClock_ = nullptr;
  HeadlessEventSource events_;
  HeadlessDesktop desktop_;
  std::unique_ptr<NullAudioDevice> audio_;
  std::unique_ptr<HeadlessWindow> window_;
  std::unique_ptr<AudioRecorder> recorder_;
  std::atomic<bool> raiseRequested_{false};
};

std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(const HeadlessOptions& options = {});

}  // namespace platform
