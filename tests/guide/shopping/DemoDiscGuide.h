// The guide started headless on the demo disc the build made, with its database open and its
// runtime and data directories in a scratch directory of the test. The guide's questions and
// messages are answered by a stand-in dialog that notes what it was shown.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "discformat/Database.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/GuideDlg.h"
#include "guide/shell/GuideApplication.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/HeadlessGuide.h"

// Ends as soon as it opens, accepted or not as told, and keeps the text it was given.
class AnsweringDlg : public GuideDlg {
 public:
  AnsweringDlg(std::vector<std::string>* shown, const bool* answer) : GuideDlg(makeTable()), shown_(shown), answer_(answer) {}
  void open(const Value& data) override {
    shown_->push_back(isString(data) ? std::string(stringView(data)) : std::string("(table)"));
    accepted_ = *answer_;
    setDone(1);
  }
  void close() override {}

 private:
  std::vector<std::string>* shown_;
  const bool* answer_;
};

class DemoDiscGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string disc = std::string(ORVELL_BINARY_DIR) + "/disc";
    if (!std::filesystem::exists(disc + "/data/database.tbl")) GTEST_SKIP() << "no demo disc at " << disc;
    scratch_ = (std::filesystem::temp_directory_path() / ("orvell-shopping-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(scratch_ + "/run");
    ::setenv("XDG_RUNTIME_DIR", (scratch_ + "/run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch_ + "/data").c_str(), 1);
    guide_ = std::make_unique<HeadlessGuide>(HeadlessGuide::Options{disc, scratch_, ProgramDescription{}});
    app_ = &guide_->app();
    platform_ = &guide_->platform();
    for (const char* name : {"MessageDlg", "ClearYesNoDlg", "ShopListOKCancelDlg", "AttentionDlg"}) {
      asTable(app_->resources)->put(name, Value::wrap(KIV_FORM_TYPE, new AnsweringDlg(&shown_, &answer_)));
    }
  }
  void TearDown() override {
    if (!app_) return;
    guide_.reset();
    std::error_code error;
    std::filesystem::remove_all(scratch_, error);
  }

  Database* db() { return asDatabase(app_->database()); }
  KIVINT recordOf(KIVINT identifier) { return db()->RecordNumberFor("ALBUM A_ID", makeInt(identifier)); }
  // A new integer list.
  static Value ints(std::initializer_list<KIVINT> values) {
    Value list = makeList(4, 100, KIV_INT_ELEMENTS);
    for (KIVINT v : values) asList(list)->appendInt(v);
    return list;
  }
  static std::vector<KIVINT> vec(const Value& list) {
    std::vector<KIVINT> out;
    kivList* l = asList(list);
    for (KIVINT i = 0; l && i < l->count(); ++i) out.push_back(l->get(i).asInt());
    return out;
  }
  Value savedList() { return asTable(app_->globals())->get("Shopping List"); }
  void setSaved(const Value& list) { asTable(app_->globals())->put("Shopping List", list); }
  // Changes an entry of the application table (a text, or one of its preferences) for this run.
  void appText(std::string_view key, const Value& value) {
    asTable(appTable())->put(key, value);
  }
  void appPref(std::string_view key, const Value& value) {
    asTable(asTable(appTable())->get("AppPrefs"))->put(key, value);
  }
  Value appTable() { return asTable(app_->resources)->get("AppTable"); }

  std::unique_ptr<HeadlessGuide> guide_;
  GuideApplication* app_ = nullptr;
  platform::Platform* platform_ = nullptr;
  std::string scratch_;
  std::vector<std::string> shown_;
  bool answer_ = true;
};
