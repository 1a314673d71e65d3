// The program: the guide on the framework. This is the one place that knows the backends: it
// makes the one the command line asks for and hands the framework only the abstract platform.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "framework/media/mpeg/MpegAudio.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Entry.h"
#include "guide/app/GuideStartup.h"
#include "guide/app/HandCursor.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/PrinterSetupDlg.h"
#include "platform/null/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

bool hasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

platform::Result<std::unique_ptr<platform::Platform>> makeBackend(const BackendRequest& request) {
  if (request.headless) {
    platform::HeadlessOptions options;
    options.manualClock = request.scripted;
    return std::unique_ptr<platform::Platform>(platform::createHeadlessPlatform(options));
  }
  constexpr const char* kHeadlessHint = "; use --headless to run without one";
  if (!hasDisplay()) return platform::Error{std::string("there is no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)") + kHeadlessHint};
  platform::SdlOptions options;
  options.requireVisibleDisplay = true;
  auto made = platform::createSdlPlatform(options);
  if (!made) return platform::Error{made.error() + kHeadlessHint};
  return std::move(*made);
}

ProgramDescription orvell() {
  ProgramDescription program;
  program.name = "orvell";
  program.cursors.emplace_back(kHandCursorId, handCursorImage());
  // The framework's printer set-up is the guide's own dialog.
  program.printerSetup = &PrinterSetupDlg::Run;
  program.mpegAudio = [](platform::Platform& platform) {
    // The user's system options choose the quality; "mmmpeg.ini" beside the program tunes it.
    media::MpegAudio::OptionLookup options = [](std::string_view name) -> std::optional<int> {
      GuideApplication* guide = theGuide();
      if (!guide) return std::nullopt;
      const Value value = asTable(guide->SystemOptions())->get(name);
      if (value.type() == KIV_BOOLEAN_TYPE || value.type() == KIV_INT_TYPE) return static_cast<int>(value.asInt());
      return std::nullopt;
    };
    return std::make_unique<media::MpegAudio>(platform.audio(), platform.clock(), options,
                                              joinDirectory(programDirectory(), "mmmpeg.ini"));
  };
  return program;
}

}  // namespace

int main(int argc, char** argv) {
  return kivMain(argc, argv, orvell(), makeBackend, [](const Value& arguments, FrameworkLayers& layers) {
    return std::unique_ptr<kivApplication>(makeGuideApplication(arguments, &layers));
  });
}
