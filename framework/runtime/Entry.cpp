#include "framework/runtime/Entry.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptDriver.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/SystemPaths.h"
#include "platform/null/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

kivApplication* runningApplication = nullptr;
platform::Platform* runningPlatform = nullptr;

// Answers the script's questions from the running program.
class ProgramScriptHost final : public platform::ScriptHost {
 public:
  explicit ProgramScriptHost(platform::Platform& platform) : platform_(platform) {}

  platform::Status saveScreenshot(const std::string& path) override {
    platform::Window* window = platform_.window();
    if (!window) return platform::Error{"there is no window to take a picture of"};
    return window->saveScreenshot(path);
  }
  std::string currentFormName() override {
    kivApplication* app = theApplication();
    kivFormProtocol* form = app ? asForm(app->currentForm) : nullptr;
    return form ? std::string(stringView(valueToText(form->formName(), false))) : std::string();
  }
  void requestQuit() override { ::requestQuit(); }
  // The driver keeps the reason; the entry prints it with the exit status.
  void scriptFailed(const std::string&) override { ::requestQuit(); }

 private:
  platform::Platform& platform_;
};

}  // namespace

void installStandardHandlers() {
  setErrorHandler([](const char* message) {
    // A headless desktop shows its message boxes on standard error itself: the message once.
    if (!runningPlatform || !runningPlatform->isHeadless()) std::fprintf(stderr, "%s\n", message);
    if (runningPlatform) runningPlatform->desktop().showFatalError(message);
    return 1;
  });
  setExitHandler([](int code) {
    runningApplication = nullptr;
    std::fputs("\n[Exiting abnormally...]\n", stderr);
    std::fflush(stderr);
    // The framework's -1 would read as 255; a program that failed ends with status 1.
    ::_exit(code < 0 ? 1 : code);
    return 0;
  });
  std::set_new_handler([] { kivOutOfMemory(); });
}

EntryOptions parseCommandLine(int argc, const char* const* argv) {
  EntryOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        options.error = std::string(option) + " needs a value";
        return {};
      }
      return argv[++i];
    };
    if (word == "--headless") {
      options.headless = true;
    } else if (word == "--script") {
      options.script = value("--script");
      options.headless = true;
    } else if (word == "--disc") {
      options.disc = value("--disc");
    } else {
      options.arguments.push_back(word);
    }
  }
  return options;
}

Value argumentList(const std::vector<std::string>& arguments) {
  Value list = makeList(static_cast<KIVINT>(arguments.size()), 100);
  for (const std::string& a : arguments) asList(list)->append(makeString(a));
  return list;
}

int kivMain(int argc, const char* const* argv, const std::string& instanceName, ApplicationFactory factory) {
  EntryOptions options = parseCommandLine(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "orvell", options.error.c_str());
    return 1;
  }
  installStandardHandlers();

  // One copy at a time: a second asks the first to come to the front and ends.
  std::unique_ptr<platform::SingleInstance> instance;
  if (auto acquired = platform::SingleInstance::acquire(instanceName)) {
    instance = std::move(*acquired);
    if (instance->role() == platform::SingleInstance::Role::second) return 0;
  } else {
    std::fprintf(stderr, "warning: %s; more than one copy may run\n", acquired.error().c_str());
  }

  if (auto directory = platform::programDirectory()) setProgramDirectory(*directory);

  std::unique_ptr<platform::Platform> platform;
  platform::HeadlessPlatform* headless = nullptr;
  if (options.headless) {
    platform::HeadlessOptions headlessOptions;
    headlessOptions.manualClock = !options.script.empty();
    auto made = platform::createHeadlessPlatform(headlessOptions);
    headless = made.get();
    platform = std::move(made);
  } else {
    auto made = platform::createSdlPlatform();
    if (!made) {
      std::fprintf(stderr, "Cannot open the display: %s\n(use --headless to run without one)\n", made.error().c_str());
      return 1;
    }
    platform = std::move(*made);
  }
  runningPlatform = platform.get();
  installPlatform(platform.get());
  if (instance) {
    platform::Platform* p = platform.get();
    instance->setRaiseHandler([p] { p->requestRaise(); });
  }

  std::unique_ptr<ProgramScriptHost> host;
  std::unique_ptr<platform::ScriptDriver> driver;
  if (!options.script.empty()) {
    auto commands = platform::loadScript(options.script);
    if (!commands) {
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), commands.error().c_str());
      return 1;
    }
    host = std::make_unique<ProgramScriptHost>(*platform);
    driver = std::make_unique<platform::ScriptDriver>(std::move(*commands), *headless->manualClock(), *host);
    headless->headlessEvents().setFeeder(driver.get());
  }

  std::unique_ptr<kivApplication> application = factory(argumentList(options.arguments));
  runningApplication = application.get();
  installApplication(application.get());
  SettingsSources& sources = application->settingsSources();
  sources.settingsDirectories = {std::string(stringView(programDirectory())), platform::userConfigDirectory()};
  if (!options.disc.empty()) sources.commandLine.emplace_back("SourceDisk", options.disc);

  int status = application->run();

  if (driver) {
    std::string reason;
    status = driver->exitStatus(&reason);
    if (status != 0 && !reason.empty()) std::fprintf(stderr, "script: %s\n", reason.c_str());
  }
  installApplication(nullptr);
  runningApplication = nullptr;
  application.reset();
  if (headless) headless->headlessEvents().setFeeder(nullptr);
  installPlatform(nullptr);
  runningPlatform = nullptr;
  return status;
}
