#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "framework/object/Error.h"
#include "framework/object/Notice.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/FormProtocol.h"
#include "tests/runtime/RuntimeFixture.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// The smallest registrable form: enough to tell a registered class from a plain one.
class NamedForm : public kivFormProtocol, public kivRegistrable {
 public:
  explicit NamedForm(const Value& data) : data_(data) {}
  Value lookupResource(const Value&) override { return kivNil; }
  Value formName() override { return name_; }
  void setFormName(const Value& name) override { name_ = name; }
  Value getProperty(const Value&) override { return kivNil; }
  void setProperty(const Value&, const Value&) override {}
  void removeProperty(const Value&) override {}
  bool containsProperty(const Value&) override { return false; }
  Value slotValue(KIVINT) override { return kivNil; }
  KIVINT width() const override { return 640; }
  KIVINT height() const override { return 480; }
  Value className() const override { return makeString("NamedForm"); }
  Value newInstance(const Value& data) override { return Value::wrap(KIV_FORM_TYPE, new NamedForm(data)); }

 private:
  Value data_;
  Value name_;
};

Value namedFormTable() {
  Value table = makeTable();
  asTable(table)->put("Class", makeString("NamedForm"));
  return table;
}

bool isNamedForm(const Value& form) { return form.isShared() && dynamic_cast<NamedForm*>(form.object()); }

class FrameworkLayersTest : public RuntimeFixture {
 protected:
  FrameworkLayers::Options recordingNotices(std::vector<std::string>& into) {
    FrameworkLayers::Options options{false};
    options.notices = [&into](std::string_view message) { into.emplace_back(message); };
    return options;
  }
  kivApplication app_;
};

// Making the layers twice in one process: nothing of the first set reaches the second (the
// classes it registered, the factories it filled, where its notices went).
TEST_F(FrameworkLayersTest, ASecondSetStartsFromNothingTheFirstLeft) {
  install(app_);
  std::vector<std::string> first, second;
  makeLayers(recordingNotices(first));
  registerClass(new NamedForm(makeTable()));
  const Value heldRegistry = asTable(app_.resources)->get("Classes");
  EXPECT_TRUE(isNamedForm(makeForm(namedFormTable())));
  EXPECT_TRUE(static_cast<bool>(valueFactories().resolveReference));
  notice("to the first");
  layers_.reset();

  // The registry is emptied, also for whoever still holds its table, and the factories are
  // the defaults again: a form table makes a placeholder, references stay as they are.
  ASSERT_NE(asTable(heldRegistry), nullptr);
  EXPECT_EQ(asTable(heldRegistry)->count(), 0);
  EXPECT_FALSE(asTable(app_.resources)->contains(makeString("Classes")));
  EXPECT_FALSE(static_cast<bool>(valueFactories().resolveReference));
  EXPECT_FALSE(isNamedForm(valueFactories().form.make(namedFormTable())));

  makeLayers(recordingNotices(second));
  notice("to the second");
  EXPECT_EQ(first, std::vector<std::string>{"to the first"});
  EXPECT_EQ(second, std::vector<std::string>{"to the second"});
  EXPECT_FALSE(isNamedForm(makeForm(namedFormTable())));
  // The class is no longer registered: registering it again is no error.
  ErrorRecorder errors;
  registerClass(new NamedForm(makeTable()));
  EXPECT_TRUE(errors.empty()) << errors.last();
  EXPECT_TRUE(isNamedForm(makeForm(namedFormTable())));
}

// The running program's layers make errors fatal; when they go, the handler that was in force
// before them (here a test's recorder) is again.
TEST_F(FrameworkLayersTest, TheErrorHandlerBeforeTheLayersComesBack) {
  ErrorRecorder errors;
  makeLayers(FrameworkLayers::Options{true});
  EXPECT_TRUE(FrameworkLayers::installed());
  layers_.reset();
  EXPECT_FALSE(FrameworkLayers::installed());
  kivError("after the layers");
  EXPECT_EQ(errors.take(), "after the layers");
}

// Each layer the owner makes is current while it lives and gives back what was there: the
// runtime over the platform (the test's own comes back), the print jobs, the handler of an
// allocation failure.
TEST_F(FrameworkLayersTest, EachLayerGivesBackWhatWasThereBefore) {
  RuntimeLayer* testsRuntime = currentLayers().runtime;
  ASSERT_NE(testsRuntime, nullptr);
  const std::new_handler before = std::get_new_handler();
  makeLayers(FrameworkLayers::Options{true});
  EXPECT_NE(currentLayers().runtime, testsRuntime);
  EXPECT_EQ(currentPlatform(), platform_.get());
  EXPECT_EQ(currentLayers().printing, &layers_->printing());
  EXPECT_NE(std::get_new_handler(), before);
  layers_.reset();
  EXPECT_EQ(currentLayers().runtime, testsRuntime);
  EXPECT_EQ(currentLayers().printing, nullptr);
  EXPECT_EQ(std::get_new_handler(), before);
}

// A notice is one line on standard error in a headless run and with no layers at all, with its
// text exactly as given.
TEST_F(FrameworkLayersTest, NoticesOfAHeadlessRunAndOfNoLayersAreLinesOnStandardError) {
  for (bool withLayers : {true, false}) {
    if (withLayers) makeLayers();
    testing::internal::CaptureStderr();
    notice("warning: disc/a.bmp: picture not found");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: disc/a.bmp: picture not found\n") << withLayers;
    layers_.reset();
  }
}

}  // namespace
