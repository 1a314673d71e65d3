// The guide started headless on a disc, as the program starts it but without the introduction:
// the headless platform on a manual clock, the framework's layers, and the GuideApplication with
// its globals in a directory of the caller's, initialised and started at the contents screen.
// Everything is taken down in reverse. The tests and benchmarks of the guide's screens share it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/object/Value.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/app/GuideStartup.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"

class HeadlessGuide {
 public:
  struct Options {
    std::string disc;
    // Where the globals are kept ("globals.kiv" inside it).
    std::string scratch;
    ProgramDescription program{};
    // Settings given as if on the command line, after "SourceDisk" and "ShowIntro".
    std::vector<std::pair<std::string, std::string>> settings{};
    // Where the headless platform writes its messages; nowhere by default.
    std::FILE* messages = nullptr;
  };

  explicit HeadlessGuide(Options options) {
    platform::HeadlessOptions headless;
    headless.manualClock = true;
    headless.messages = options.messages;
    platform_ = platform::createHeadlessPlatform(headless);
    layers_ = std::make_unique<FrameworkLayers>(*platform_, options.program, FrameworkLayers::Options{false});
    app_ = makeGuideApplication(kivNil, layers_.get());
    app_->settingsSources().commandLine = {{"SourceDisk", options.disc}, {"ShowIntro", "false"}};
    for (auto& setting : options.settings) app_->settingsSources().commandLine.push_back(std::move(setting));
    app_->setGlobalsPath(options.scratch + "/globals.kiv");
    app_->loadSettings();
    platform::WindowOptions window;
    (void)platform_->openWindow(window);
    app_->window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    app_->initialize();
    app_->start();
  }
  ~HeadlessGuide() {
    app_->currentForm = kivNil;
    app_->window = kivNil;
    app_.reset();
    layers_.reset();
  }
  HeadlessGuide(const HeadlessGuide&) = delete;
  HeadlessGuide& operator=(const HeadlessGuide&) = delete;

  GuideApplication& app() { return *app_; }
  platform::Platform& platform() { return *platform_; }

 private:
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<FrameworkLayers> layers_;
  std::unique_ptr<GuideApplication> app_;
};
