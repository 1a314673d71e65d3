// The libraries only some commands need (FFmpeg for movies, cairo for print jobs, CUPS for the
// printers) are opened on first use; when one cannot be loaded its feature says so, naming the
// library and the loader's reason, and nothing else stops. This executable makes all three
// missing before its first test, as a machine without them would be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/print/PageCanvas.h"
#include "framework/graphics/print/Printing.h"
#include "framework/media/MovieReader.h"
#include "framework/object/String.h"
#include "platform/core/files/SharedLibrary.h"
#include "platform/core/print/Printers.h"
#include "tests/support/QuietGraphicsHost.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Before main, so that no library is tried before it is made missing (each is tried once a run).
const bool librariesMadeMissing = [] {
  ::setenv("ORVELL_MISSING_LIBRARIES", "libavformat.so:libcairo.so.2:libcups.so.2", 1);
  return true;
}();

class MissingLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(librariesMadeMissing);
    dir_ = fs::temp_directory_path() / ("orvell-missing-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(MissingLibraries, ALibraryOpensUnlessMadeMissingAndNamesWhatItLacks) {
  struct Case {
    const char* soname;
    bool opens;
  };
  const Case cases[] = {
      {"libm.so.6", true},
      {"libcups.so.2", false},            // listed with its version
      {"libavformat.so.59", false},       // listed without it: any version
      {"libavformat.so.60", false},
  };
  for (const Case& c : cases) {
    auto opened = platform::SharedLibrary::open(c.soname);
    EXPECT_EQ(opened.ok(), c.opens) << c.soname;
    if (!c.opens) {
      EXPECT_THAT(opened.error(), StartsWith(std::string(c.soname) + " could not be loaded ("));
      EXPECT_THAT(opened.error(), HasSubstr("No such file or directory"));
    }
  }
  auto maths = platform::SharedLibrary::open("libm.so.6");
  ASSERT_TRUE(maths.ok());
  double (*cosine)(double) = nullptr;
  EXPECT_TRUE((*maths)->bind(cosine, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  void (*nothing)() = nullptr;
  EXPECT_FALSE((*maths)->bind(nothing, "orvell_no_such_function"));
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ((*maths)->lacks("orvell_no_such_function").message,
            "libm.so.6 lacks the function orvell_no_such_function (an older version?)");
}

TEST_F(MissingLibraries, AMissingLibraryThatIsNotListedGivesTheLoadersOwnReason) {
  auto opened = platform::SharedLibrary::open("liborvell-never-installed.so.1");
  ASSERT_FALSE(opened.ok());
  EXPECT_THAT(opened.error(), StartsWith("liborvell-never-installed.so.1 could not be loaded ("));
}

TEST_F(MissingLibraries, WithoutFfmpegNoMovieOpensAndEachSaysVideoIsNotAvailable) {
  const std::string expected = "Video is not available: libavformat.so.";
  EXPECT_THAT(media::MovieReader::available().error(), StartsWith(expected));
  auto fromFile = media::MovieReader::openFile((dir_ / "clip.mpg").string());
  ASSERT_FALSE(fromFile.ok());
  EXPECT_THAT(fromFile.error(), StartsWith(expected));
  EXPECT_THAT(fromFile.error(), HasSubstr(" could not be loaded ("));
  const std::uint8_t bytes[] = {0, 0, 1, 0xBA};
  auto fromMemory = media::MovieReader::openMemory(bytes, media::MovieReader::Limits{});
  ASSERT_FALSE(fromMemory.ok());
  EXPECT_THAT(fromMemory.error(), StartsWith(expected));
}

TEST_F(MissingLibraries, WithoutCairoNoPageIsMadeAndNoFileWritten) {
  const fs::path pdf = dir_ / "out.pdf";
  auto canvas = gfx::PageCanvas::create(pdf.string(), 595, 842, 300);
  ASSERT_FALSE(canvas.ok());
  EXPECT_THAT(canvas.error(), StartsWith("Printing is not available: libcairo.so.2 could not be loaded ("));
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(MissingLibraries, WithoutCupsThereAreNoPrintersAndAJobSentSaysWhy) {
  EXPECT_TRUE(platform::Printers::list().empty());
  EXPECT_TRUE(platform::Printers::defaultPrinter().empty());
  EXPECT_THAT(platform::Printers::unavailableReason(),
              StartsWith("Printing to a printer is not available: libcups.so.2 could not be loaded ("));
  const fs::path pdf = dir_ / "job.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n";
  const platform::Status sent = platform::Printers::submitPdf("Office", pdf.string(), "A job");
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error(), platform::Printers::unavailableReason());
}

class RecordingPrintHost : public printing::PrintHost {
 public:
  explicit RecordingPrintHost(DrawingContext* dc) : dc_(dc) {}
  DrawingContext* drawing() override { return dc_; }
  void alert(std::string_view message) override { alerts.emplace_back(message); }
  std::vector<std::string> alerts;

 private:
  DrawingContext* dc_;
};

// A print job of the program without cairo: the job does not start, the user is told the
// numbered notice and why, the screen keeps drawing, and nothing is left in the folder.
TEST_F(MissingLibraries, APrintJobWithoutCairoSaysWhyAndLeavesNothing) {
  QuietGraphicsHost graphicsHost{true, 4};
  DrawingContext dc{graphicsHost};
  RecordingPrintHost host{&dc};
  const fs::path pdf = dir_ / "out.pdf";
  printing::PrintLayer layer(host, nullptr, pdf.string());
  EXPECT_EQ(printing::startPrintJob(makeString("Without cairo")), 0);
  EXPECT_FALSE(printing::isPrinting());
  ASSERT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(host.alerts[0], "KIV printing error 4. Framework is unable to get printer context.");
  EXPECT_THAT(host.alerts[1], StartsWith("Printing is not available: libcairo.so.2 could not be loaded ("));
  EXPECT_TRUE(fs::is_empty(dir_));
  dc.drawText("on the screen", 10, 10, 0, 0, 0, false);
  EXPECT_NE(dc.shownTexts().lines().find("on the screen"), std::string::npos);
}

}  // namespace
