// A headless guide for the shell's tests: the guide's application installed with its window,
// the resource manager, the class registry and the forms layer, over a small disc written in
// the test's directory. The globals go to the test's directory too.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/forms/Forms.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Notation.h"
#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Resources.h"
#include "guide/app/GuideStartup.h"
#include "guide/shell/GuideApplication.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

class ShellFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    install(app_);
    makeLayers();
    platform::WindowOptions options;
    ASSERT_TRUE(platform_->openWindow(options));
    app_.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    app_.setGlobalsPath(path("data/globals.kiv"));
  }
  void TearDown() override {
    app_.currentForm = kivNil;
    app_.history = kivNil;
    app_.resources = kivNil;
    app_.window = kivNil;
    layers_.reset();
  }

  // A disc in the test's directory with the contents screen and the application table, and
  // the settings that point the program at it.
  void writeDisc(const std::string& appTable = "(table (\"ErrorScreenNotAvailable\" \"Not here\"))") {
    write("disc/toc.tbl", "(table (\"History Text\" \"Contents\") (\"Control List\" (list)))");
    write("disc/orvell.tbl", appTable);
    write("disc/data/database.tbl", "(table)");
    settings("SourceDisk=" + path("disc"));
  }
  // Lines of the user's settings file, then the settings read as the program reads them.
  void settings(const std::string& lines) {
    settingsText_ += lines + "\n";
    write("config/Orvell.ini", "[KIVENVIRONMENT]\n" + settingsText_);
    app_.loadSettings();
  }
  Value table(std::string_view text) { return decodeText(std::string(text)); }
  Value get(const Value& t, std::string_view key) {
    kivTableObject* table = asTable(t);
    return table ? table->get(key) : kivNil;
  }

  ErrorRecorder errors_;
  GuideApplication app_{kivNil, nullptr, guideServices()};
  std::string settingsText_;
};
