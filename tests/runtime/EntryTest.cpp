// The entry's command line and the framework's layers as one owner installs and removes them.
#include <gtest/gtest.h>

#include "framework/media/mpeg/MpegAudio.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Entry.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Navigation.h"
#include "framework/runtime/Runtime.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/support/ErrorRecorder.h"

namespace {

// Options stop at "--", so "--not-an-option" becomes an argument; the empty word is kept and shows
// as the double space between first and last in the printed list.
TEST(Entry, CommandLine) {
  const char* argv[] = {"orvell", "--headless", "first", "--disc", "/d", "", "last", "--", "--not-an-option"};
  auto options = parseCommandLine(9, argv);
  ASSERT_TRUE(options) << options.error();
  EXPECT_TRUE(options->headless);
  EXPECT_FALSE(options->help);
  EXPECT_EQ(options->disc, "/d");
  EXPECT_EQ(stringView(valueToText(argumentList(options->arguments), false)), "(list first  last --not-an-option)");

  // --script alone turns on headless, which is also why --audio-out is accepted here without
  // --headless.
  const char* scripted[] = {"orvell", "--script", "s.script", "--audio-out", "out.wav", "--print-to", "out.pdf"};
  options = parseCommandLine(7, scripted);
  ASSERT_TRUE(options) << options.error();
  EXPECT_TRUE(options->headless);  // a script runs headless
  EXPECT_EQ(options->script, "s.script");
  EXPECT_EQ(options->audioOut, "out.wav");
  EXPECT_EQ(options->printTo, "out.pdf");
}

// Parsing stops at the first bad word, so "-x" is reported though "--help" follows, and
// --audio-out without headless is refused.
TEST(Entry, CommandLineErrorsNameTheFault) {
  struct Case {
    std::vector<const char*> words;
    const char* error;
  };
  const Case cases[] = {
      {{"orvell", "--script"}, "--script needs a value"},
      {{"orvell", "--disc"}, "--disc needs a value"},
      {{"orvell", "--print-to"}, "--print-to needs a value"},
      {{"orvell", "--fullscreen"}, "unknown option --fullscreen"},
      {{"orvell", "-x", "--help"}, "unknown option -x"},
      {{"orvell", "--audio-out", "a.wav"}, "--audio-out needs --headless (a window plays through the sound card)"},
  };
  for (const Case& c : cases) {
    auto options = parseCommandLine(static_cast<int>(c.words.size()), c.words.data());
    ASSERT_FALSE(options) << c.error;
    EXPECT_EQ(options.error(), c.error);
  }
  // --help is accepted beside other options and only sets the flag.
  const char* help[] = {"orvell", "--help", "--headless"};
  auto options = parseCommandLine(3, help);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->help);
  EXPECT_NE(usageText("orvell").find("--audio-out FILE.wav"), std::string::npos);
}

class Layers : public ::testing::Test {
 protected:
  // A headless platform with a manual clock and no message sink; the cursor picture is 8 by 8 with
  // one colour entry per pixel.
  Layers() {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform_ = platform::createHeadlessPlatform(options);
    picture_.width = picture_.height = 8;
    picture_.andMask.assign(8, 0);
    picture_.colour.assign(64, 0);
  }

  ProgramDescription program() {
    ProgramDescription p;
    p.name = "layertest";
    p.cursors.emplace_back(kHandCursorId, picture_);
    // The factory stores the platform current when it runs, letting the test confirm the platform
    // layer was installed before MPEG audio was made.
    p.mpegAudio = [this](platform::Platform& platform) {
      // Made last: every other layer is in place by then.
      platformSeenByMpeg_ = currentPlatform();
      return std::make_unique<media::MpegAudio>(platform.audio(), platform.clock(), nullptr);
    };
    return p;
  }

  std::unique_ptr<platform::HeadlessPlatform> platform_;
  platform::CursorImage picture_;
  platform::Platform* platformSeenByMpeg_ = nullptr;
};

// Inside the block the platform, the hand cursor and the form factory are installed; leaving it
// removes all of them, so the cursor lookup afterwards gives nil and, with fatalErrors off, the
// failure is only recorded.
TEST_F(Layers, InstallInOrderAndRemoveInReverse) {
  ErrorRecorder errors;
  {
    FrameworkLayers layers(*platform_, program(), {.fatalErrors = false});
    EXPECT_TRUE(FrameworkLayers::installed());
    EXPECT_EQ(currentPlatform(), platform_.get());
    EXPECT_EQ(platformSeenByMpeg_, platform_.get());
    ASSERT_NE(layers.mpegAudio(), nullptr);
    EXPECT_EQ(programCursor(kHandCursorId).type(), KIV_CURSOR_TYPE);
    // The forms layer opens forms with history; the class registry makes forms by class.
    EXPECT_TRUE(static_cast<bool>(valueFactories().form.make));
    EXPECT_TRUE(errors.empty()) << errors.last();
  }
  EXPECT_FALSE(FrameworkLayers::installed());
  EXPECT_EQ(currentPlatform(), nullptr);
  EXPECT_TRUE(programCursor(kHandCursorId).isNil());
  EXPECT_EQ(errors.take(), "Cannot find cursor resource: 102");

  // A fresh set can be made once the first is gone, as each test of a program does.
  FrameworkLayers again(*platform_, program(), {.fatalErrors = false});
  EXPECT_EQ(currentPlatform(), platform_.get());
}

// Default options install the program's fatal handlers; destroying the layers restores the
// counting handler, so the one kivError afterwards is counted exactly once.
TEST_F(Layers, TheRunningProgramsHandlersAreRemovedWithTheLayers) {
  int reported = 0;
  ScopedErrorHandler counting([&](const char*) {
    ++reported;
    return 0;
  });
  {
    // The running program's handlers end the process, so nothing is reported in here.
    FrameworkLayers layers(*platform_, program());
  }
  kivError("after");
  EXPECT_EQ(reported, 1);  // the test's own handler is back
}

}  // namespace
