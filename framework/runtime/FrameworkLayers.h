// The framework's layers, owned in one place: the error layer, the notice channel, the value
// factories, the platform under the event loop, the resource manager, graphics and print jobs,
// sounds and movies, the class registry, forms and navigation, the program's cursors and its
// MPEG service.
// They are made in that order and go in the reverse when this object goes (members and the
// removals below), so the whole start-up reads here and a test can make a fresh set. Code below
// this owner reaches the layers through the record in framework/object/CurrentLayers.h.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "framework/object/Error.h"
#include "framework/object/Notice.h"
#include "framework/object/ValueFactories.h"
#include "framework/graphics/print/Printing.h"
#include "framework/media/Movie.h"
#include "framework/media/Sound.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/ProgramDescription.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"

class FrameworkLayers {
 public:
  struct Options {
    // The running program makes every reported error fatal: a message box, then exit -1.
    // Tests leave their own handlers in place.
    bool fatalErrors = true;
    // Where notices go; empty: standard error in a headless run, a message box in the window.
    NoticeChannel::Show notices = {};
    // When not empty, every print job is saved to this PDF file (a scripted run's choice).
    std::string printTo = {};
  };

  FrameworkLayers(platform::Platform& platform, ProgramDescription program, Options options);
  FrameworkLayers(platform::Platform& platform, ProgramDescription program);
  ~FrameworkLayers();
  FrameworkLayers(const FrameworkLayers&) = delete;
  FrameworkLayers& operator=(const FrameworkLayers&) = delete;

  platform::Platform& platform() { return platform_; }
  const ProgramDescription& program() const { return program_; }
  printing::PrintLayer& printing() { return printing_; }
  // The program's MPEG audio service, or null when it gave none.
  media::MpegAudio* mpegAudio() { return mpegAudio_.get(); }

  // Whether an instance exists; there is at most one at a time.
  static bool installed();

 private:
  // Makes an allocation failure a fatal report for its lifetime, and puts back the handler
  // that was there. The handler the standard library calls takes no argument: it reaches the
  // error layer through the current layers.
  class NewHandler {
   public:
    NewHandler();
    ~NewHandler();
    NewHandler(const NewHandler&) = delete;
    NewHandler& operator=(const NewHandler&) = delete;

   private:
    std::new_handler previous_;
  };

  platform::Platform& platform_;
  ProgramDescription program_;
  // The layers, in the order they are made; they go in the reverse. Without fatal errors there
  // is no error layer of the owner's: the caller's (a test's recorder) stays in force.
  LayerSlot<FrameworkLayers> owner_{&CurrentLayers::owner, this};
  std::optional<ErrorLayer> errors_;
  std::optional<NewHandler> newHandler_;
  NoticeChannel notices_;
  ValueFactoriesLayer factories_{ValueFactoriesLayer::Start::defaults};
  // The platform under the event loop and the clock.
  RuntimeLayer runtime_;
  // Movies load through the resource manager with the movie layer's loader.
  ResourceLayer resources_;
  SoundLayer sounds_;
  MovieLayer movies_;
  // At the end of the application's run movies close, then the sound stops.
  EndOfRun endOfRun_;
  // Forms and controls by their "Class", the forms layer's plain classes otherwise.
  ClassRegistryLayer classes_;
  // The cursors' handles are the window's; they go with the layer.
  CursorLayer cursors_;
  // Print jobs draw on the window's surface and speak through the notices.
  std::unique_ptr<printing::PrintHost> printHost_;
  printing::PrintLayer printing_;
  // Last made and first gone: its worker plays through the platform's audio device.
  std::unique_ptr<media::MpegAudio> mpegAudio_;
};
