// discbuild's lists of classes follow the guide: every class the program registers is one a
// screen may name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"
#include "guide/app/GuideStartup.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tools/discbuild/ScreenClasses.h"

namespace {

// Installs the application before each test, so the guide's registration has resources to write
// its class table into.
class ScreenClasses : public RuntimeFixture {
 protected:
  void SetUp() override { install(app_); }
  kivApplication app_;
};

TEST_F(ScreenClasses, FollowTheClassesTheGuideRegisters) {
  registerGuideClasses();
  // The registered classes are read from the application's resources, under Classes; no such table
  // fails the test.
  const kivTableObject* classes = asTable(asTable(app_.resources)->get("Classes"));
  ASSERT_NE(classes, nullptr);
  std::set<std::string> registered;
  // Walks the table by index from firstIndex until nextIndex gives a negative value.
  for (KIVINT i = classes->firstIndex(); i >= 0; i = classes->nextIndex(i)) {
    const std::string name(stringView(classes->keyAt(i)));
    registered.insert(name);
    // A class whose object implements kivFormProtocol is checked as a form class, any other as a
    // control class.
    const bool form = dynamic_cast<kivFormProtocol*>(classes->valueAt(i).object()) != nullptr;
    EXPECT_TRUE(form ? screenclasses::isFormClass(name) : screenclasses::isControlClass(name))
        << name << " is registered by the guide but discbuild refuses it (tools/discbuild/ScreenClasses.cpp)";
  }
  EXPECT_FALSE(registered.empty());
  // A non-empty table holding these three names keeps the test from passing on nothing.
  for (const char* name : {"kivButton", "Scroller", "ArticleForm"}) EXPECT_TRUE(registered.count(name)) << name;
}

}  // namespace
