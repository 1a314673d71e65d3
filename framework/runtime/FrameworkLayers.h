// The framework's layers, installed in one place. Each layer reaches the others through a hook
// it is given at start-up (the error handlers, the platform, the value factories, the resource
// manager, the class registry, the form opener, sounds, rich text's notices, the program's
// cursors and its MPEG service). This object installs them in one fixed order and removes them
// in the reverse when it goes, so the whole start-up reads here and a test can make a fresh one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/runtime/ProgramDescription.h"
#include "platform/core/Platform.h"

class FrameworkLayers {
 public:
  struct Options {
    // The running program makes every reported error fatal: a message box, then exit -1.
    // Tests leave their own handlers in place.
    bool fatalErrors = true;
  };

  FrameworkLayers(platform::Platform& platform, ProgramDescription program, Options options);
  FrameworkLayers(platform::Platform& platform, ProgramDescription program);
  ~FrameworkLayers();
  FrameworkLayers(const FrameworkLayers&) = delete;
  FrameworkLayers& operator=(const FrameworkLayers&) = delete;

  platform::Platform& platform() { return platform_; }
  const ProgramDescription& program() const { return program_; }
  // The program's MPEG audio service, or null when it gave none.
  media::MpegAudio* mpegAudio() { return mpegAudio_.get(); }

  // Whether an instance exists; there is at most one at a time.
  static bool installed();

 private:
  // Runs `install` now and keeps `remove` for the teardown.
  void layer(const std::function<void()>& install, std::function<void()> remove);

  platform::Platform& platform_;
  ProgramDescription program_;
  std::unique_ptr<media::MpegAudio> mpegAudio_;
  std::vector<std::function<void()>> removals_;
};
