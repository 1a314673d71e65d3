#include "framework/runtime/FrameworkLayers.h"

#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <new>

#include "framework/forms/Forms.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/graphics/print/Printing.h"
#include "framework/runtime/AppWindow.h"
#include "framework/graphics/text/RichText.h"
#include "framework/media/mpeg/MpegAudio.h"
#include "framework/media/Movie.h"
#include "framework/media/Sound.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

// Print jobs draw on the window's surface and speak through the notices.
class WindowPrintHost final : public printing::PrintHost {
 public:
  DrawingContext* drawing() override { return screenDrawing(); }
  void alert(std::string_view message) override { notice(message); }
};

}  // namespace

bool FrameworkLayers::installed() { return currentLayers().owner != nullptr; }

FrameworkLayers::NewHandler::NewHandler() : previous_(std::set_new_handler([] { kivOutOfMemory(); })) {}
FrameworkLayers::NewHandler::~NewHandler() { std::set_new_handler(previous_); }

FrameworkLayers::FrameworkLayers(platform::Platform& platform, ProgramDescription program)
    : FrameworkLayers(platform, std::move(program), Options{}) {}

namespace {

NoticeChannel::Show noticeShow(platform::Platform& platform, NoticeChannel::Show chosen) {
  if (chosen) return chosen;
  if (platform.isHeadless()) return noticeOnStandardError;
  return [](std::string_view message) { showAlert(makeString(message)); };
}

}  // namespace

FrameworkLayers::FrameworkLayers(platform::Platform& platform, ProgramDescription program, Options options)
    : platform_(platform),
      program_(std::move(program)),
      errors_(options.fatalErrors ? std::optional<ErrorLayer>(std::in_place) : std::nullopt),
      newHandler_(options.fatalErrors ? std::optional<NewHandler>(std::in_place) : std::nullopt),
      notices_(noticeShow(platform, std::move(options.notices))),
      runtime_(platform),
      resources_(factories_, loadMovieFile),
      sounds_(factories_),
      endOfRun_({closeAllMovies, stopCurrentSound}),
      classes_(factories_, formClasses()),
      cursors_(program_.cursors),
      printHost_(std::make_unique<WindowPrintHost>()),
      printing_(*printHost_, program_.printerSetup, std::move(options.printTo)) {
  assert(owner_.previous() == nullptr && "one set of framework layers at a time");

  // 1. Errors: in the running program every report is fatal, shown in a box on the platform.
  if (errors_) {
    errors_->exchangeHandler([this](const char* message) {
      // A headless desktop shows its message boxes on standard error itself: the message once.
      if (!platform_.isHeadless()) std::fprintf(stderr, "%s\n", message);
      platform_.desktop().showFatalError(message);
      return 1;
    });
    errors_->exchangeExitHandler([](int code) {
      std::fputs("\n[Exiting abnormally...]\n", stderr);
      std::fflush(stderr);
      // The framework's -1 would read as 255; a program that failed ends with status 1.
      ::_exit(code < 0 ? 1 : code);
      return 0;
    });
  }

  // 2. to 5. The platform under the event loop and the clock, the resource manager, sounds and
  //    movies are members made above; the factories every layer fills are the owner's, so the
  //    next owner starts again from the defaults.

  // 4. Graphics: fonts, images and rich text as values; the print jobs (a member) draw through
  //    the window's surface and speak through the notices.
  installGraphicsValues(factories_);

  // 6. and 7. The class registry (a member) makes forms and controls by their "Class", the
  //    forms layer's plain classes otherwise; its property tables go to the encoding.
  installForms(factories_);

  // 8. The program's cursors are a member; their handles are the window's, forgotten with it.

  // 9. The program's MPEG audio service.
  if (program_.mpegAudio) mpegAudio_ = program_.mpegAudio(platform_);
}

FrameworkLayers::~FrameworkLayers() {
  // The worker goes before anything it plays through.
  mpegAudio_.reset();
}
