// The framework's own program for the script tests of forms, navigation and the command line:
// the entry, the headless backend and the framework's plain application, which opens the
// start-up form of a small fixture disc with the library's controls. It carries the program's name so that it keeps the
// same single-copy lock and directories as the guide.
#include <memory>

#include "framework/runtime/Application.h"
#include "framework/runtime/Entry.h"
#include "guide/controls/GuideControls.h"
#include "guide/controls/GuideDialogs.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

class FormsApplication : public kivApplication {
 public:
  // The fixture's forms use the library's controls and dialogs.
  void initialize() override {
    registerGuideControls();
    registerGuideDialogs();
  }
  std::string shortName() const override { return "Orvell"; }
  std::string productTitle() const override { return "Orvella"; }
};

}  // namespace

int main(int argc, char** argv) {
  ProgramDescription program;
  program.name = "orvell";
  auto makeBackend = [](const BackendRequest& request) -> platform::Result<std::unique_ptr<platform::Platform>> {
    if (!request.headless) return platform::Error{"the forms runner runs headless only; use --headless"};
    platform::HeadlessOptions options;
    options.manualClock = request.scripted;
    return std::unique_ptr<platform::Platform>(platform::createHeadlessPlatform(options));
  };
  return kivMain(argc, argv, program, makeBackend, [](const Value&, FrameworkLayers&) {
    return std::unique_ptr<kivApplication>(std::make_unique<FormsApplication>());
  });
}
