// A headless program for runtime tests: a headless platform on a manual clock under a runtime
// layer, and the test's application (current from the moment it is made), so the event loop,
// settings and resources run without a display. Tests that need the framework's layers make
// them with makeLayers, as the program does; they go before the platform.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "framework/runtime/Application.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "platform/null/HeadlessPlatform.h"

class RuntimeFixture : public ::testing::Test {
 protected:
  RuntimeFixture() {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform_ = platform::createHeadlessPlatform(options);
    runtime_.emplace(*platform_);
    dir_ = std::filesystem::temp_directory_path() /
           ("orvell-runtime-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~RuntimeFixture() override {
    layers_.reset();
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The framework's layers over the headless platform; errors stay with the test's recorder.
  void makeLayers(FrameworkLayers::Options options = FrameworkLayers::Options{false}, ProgramDescription program = {}) {
    layers_.reset();
    layers_ = std::make_unique<FrameworkLayers>(*platform_, std::move(program), std::move(options));
  }

  // Points the application's settings at the test's directory.
  void install(kivApplication& app) {
    app.settingsSources().registryFile = path("registry.ini");
    app.settingsSources().settingsDirectories = {path("program"), path("config")};
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void advance(std::uint32_t ms) { platform_->manualClock()->advance(ms); }
  void push(const platform::RawInput& input) { platform_->headlessEvents().push(input); }

  std::unique_ptr<platform::HeadlessPlatform> platform_;
  std::optional<RuntimeLayer> runtime_;
  std::filesystem::path dir_;
  std::unique_ptr<FrameworkLayers> layers_;
};
