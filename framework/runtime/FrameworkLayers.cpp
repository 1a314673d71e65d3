#include "framework/runtime/FrameworkLayers.h"

#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <new>

#include "framework/forms/Forms.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/graphics/Printing.h"
#include "framework/runtime/AppWindow.h"
#include "framework/graphics/RichText.h"
#include "framework/media/MpegAudio.h"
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

// Print jobs draw on the window's surface and speak through its message boxes.
class WindowPrintHost final : public printing::PrintHost {
 public:
  DrawingContext* drawing() override { return screenDrawing(); }
  void alert(std::string_view message) override { showAlert(makeString(message)); }
};

WindowPrintHost& windowPrintHost() {
  static WindowPrintHost host;
  return host;
}

bool layersInstalled = false;

}  // namespace

bool FrameworkLayers::installed() { return layersInstalled; }

FrameworkLayers::FrameworkLayers(platform::Platform& platform, ProgramDescription program)
    : FrameworkLayers(platform, std::move(program), Options{}) {}

FrameworkLayers::FrameworkLayers(platform::Platform& platform, ProgramDescription program, Options options)
    : platform_(platform), program_(std::move(program)) {
  assert(!layersInstalled && "one set of framework layers at a time");
  layersInstalled = true;

  // 1. Errors: in the running program every report is fatal, shown in a box on the platform.
  if (options.fatalErrors) {
    KivErrorHandler previousError = errorHandler();
    KivExitHandler previousExit = exitHandler();
    std::new_handler previousNew = std::get_new_handler();
    layer(
        [this] {
          setErrorHandler([this](const char* message) {
            // A headless desktop shows its message boxes on standard error itself: the message once.
            if (!platform_.isHeadless()) std::fprintf(stderr, "%s\n", message);
            platform_.desktop().showFatalError(message);
            return 1;
          });
          setExitHandler([](int code) {
            std::fputs("\n[Exiting abnormally...]\n", stderr);
            std::fflush(stderr);
            // The framework's -1 would read as 255; a program that failed ends with status 1.
            ::_exit(code < 0 ? 1 : code);
            return 0;
          });
          std::set_new_handler([] { kivOutOfMemory(); });
        },
        [previousError, previousExit, previousNew] {
          std::set_new_handler(previousNew);
          setExitHandler(previousExit);
          setErrorHandler(previousError);
        });
  }

  // 2. The platform, under the event loop and the clock.
  layer([this] { installPlatform(&platform_); }, [] { installPlatform(nullptr); });

  // 3. The resource manager: references, and the notation's image, sound and file forms. The
  //    value factories every later layer fills go back to their defaults with it.
  layer(installResourceManager, [] {
    setReferenceResolver(nullptr);
    resetValueFactories();
  });

  // 4. Graphics: fonts, images and rich text as values; rich text's and printing's notices are
  //    message boxes, and print jobs draw through the window's surface.
  layer(
      [] {
        installGraphicsValues();
        setRichTextNotice([](std::string_view message) { showAlert(makeString(message)); });
        printing::setPrintHost(&windowPrintHost());
      },
      [] {
        printing::setPrintHost(nullptr);
        setRichTextNotice(nullptr);
      });

  // 5. Sounds and movies as values.
  layer(
      [] {
        installSounds();
        installMovies();
      },
      [] { setMovieLoader(nullptr); });

  // 6. The class registry makes forms and controls by their "Class".
  layer(installClassRegistry, [] {});

  // 7. Forms, dialogs and controls; navigation with history opens forms by name.
  layer(installForms, [] {
    setFormOpener(nullptr);
    setPlainFormMaker(nullptr);
    setPlainControlMaker(nullptr);
  });

  // 8. The program's cursors.
  layer(
      [this] {
        for (const auto& [id, image] : program_.cursors) registerCursorImage(id, image);
      },
      [] {
        resetCursors();
        forgetCursorImages();
      });

  // 9. The program's MPEG audio service, last made and first gone: its worker plays through
  //    the platform's audio device.
  layer(
      [this] {
        if (program_.mpegAudio) mpegAudio_ = program_.mpegAudio(platform_);
      },
      [this] { mpegAudio_.reset(); });
}

FrameworkLayers::~FrameworkLayers() {
  for (auto remove = removals_.rbegin(); remove != removals_.rend(); ++remove) (*remove)();
  layersInstalled = false;
}

void FrameworkLayers::layer(const std::function<void()>& install, std::function<void()> remove) {
  install();
  removals_.push_back(std::move(remove));
}
