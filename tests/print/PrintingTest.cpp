// Print jobs of the framework: the numbered notices of misuse, the page's size and resolution
// in and out of a job, drawing switched between the job and the screen, and the documents a
// job leaves (or, stopped, does not leave) behind.
#include "framework/graphics/print/Printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/object/String.h"
#include "tests/print/PdfText.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the screen with no-op or fixed answers, so the drawing context works without a
// display.
class QuietHost : public GraphicsHost {
 public:
  void present(const gfx::IntRect&) override {}
  std::uint32_t now() override { return 0; }
  void waitUntil(std::uint32_t) override {}
  void startTimer(std::uint32_t) override {}
  void waitForTick() override {}
  void stopTimer() override {}
  std::uint32_t random() override { return 4; }
  bool flagSetting(std::string_view) override { return false; }
  bool hasFocus() override { return true; }
};

// Records every alert so tests can compare the exact messages, in order, with what each misuse
// should report.
class RecordingPrintHost : public printing::PrintHost {
 public:
  explicit RecordingPrintHost(DrawingContext* dc) : dc_(dc) {}
  DrawingContext* drawing() override { return dc_; }
  void alert(std::string_view message) override { alerts.emplace_back(message); }
  std::vector<std::string> alerts;

 private:
  DrawingContext* dc_;
};

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name joins the process id, so each test gets its own directory.
    dir_ = fs::temp_directory_path() / ("orvell-printing-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same id and name left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Without a layer no job starts, as the test that resets layer_ shows. This one writes to
    // out.pdf.
    layer_.emplace(host_, nullptr, pdf());
  }
  void TearDown() override {
    // A job left by a failed assertion is aborted while the layer still exists.
    if (printing::isPrinting()) printing::abortPrintJob();
    layer_.reset();
    fs::remove_all(dir_);
  }
  std::string pdf() const { return (dir_ / "out.pdf").string(); }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    // Names come in directory_iterator order, which is unspecified; the tests compare against at
    // most one name.
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
  // Draws one page with a line of text at the top left of the printable area.
  void printPage(const std::string& line) {
    // Resumes, draws one page, then suspends again, so the job is suspended when this returns and
    // callers resume before endPrintJob.
    ASSERT_EQ(printing::resumePrinting(), 1);
    ASSERT_EQ(printing::startPrintPage(), 1);
    dc_.setFont(kivFont(makeString("Arial"), 12, 0));
    dc_.setForeground(1);
    // 300 pixels is one inch in at the page's resolution.
    dc_.drawText(line, 300, 300, 0, 0, 0, false);
    ASSERT_EQ(printing::endPrintPage(), 1);
    ASSERT_EQ(printing::suspendPrinting(), 1);
  }

  QuietHost graphicsHost_;
  DrawingContext dc_{graphicsHost_};
  RecordingPrintHost host_{&dc_};
  std::optional<printing::PrintLayer> layer_;
  fs::path dir_;
};

TEST_F(Printing, EveryOperationThatNeedsAJobSaysSoWithItsOwnNumberWhenNoneRuns) {
  struct Case {
    const char* what;
    void (*call)();
    const char* message;
  };
  // Each case calls one operation with no job and names the numbered notice it must raise. End and
  // abort share the text but differ as 6 and 6a.
  const Case cases[] = {
      {"end", [] { printing::endPrintJob(); }, "KIV printing error 6. Framework is not currently printing."},
      {"abort", [] { printing::abortPrintJob(); }, "KIV printing error 6a. Framework is not currently printing."},
      {"suspend", [] { EXPECT_EQ(printing::suspendPrinting(), 0); }, "KIV printing error 8. Framework is not currently printing."},
      {"resume", [] { EXPECT_EQ(printing::resumePrinting(), 0); }, "KIV printing error 9. Framework is not currently printing."},
      {"start page", [] { EXPECT_EQ(printing::startPrintPage(), 0); }, "KIV printing error 10. Framework is not currently printing."},
      {"end page", [] { EXPECT_EQ(printing::endPrintPage(), 0); }, "KIV printing error 12. Framework is not currently printing."},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so each call is checked for exactly one alert.
    host_.alerts.clear();
    c.call();
    EXPECT_EQ(host_.alerts, std::vector<std::string>{c.message}) << c.what;
  }
  EXPECT_FALSE(printing::isPrinting());
  // Misuse leaves no file behind.
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(Printing, ASecondJobOrAPrinterChangeDuringAJobIsRefusedAndTheJobGoesOn) {
  ASSERT_EQ(printing::startPrintJob(makeString("First")), 1);
  // A second job, a default-printer query and printer setup during the job each return 0 with
  // their own notice, 3, 1 and 2, in call order.
  EXPECT_EQ(printing::startPrintJob(makeString("Second")), 0);
  EXPECT_EQ(printing::getDefaultPrinter(), 0);
  EXPECT_EQ(printing::printerSetup(), 0);
  EXPECT_EQ(host_.alerts, (std::vector<std::string>{"KIV printing error 3. Framework is currently printing.",
                                                     "KIV printing error 1. Framework is currently printing.",
                                                     "KIV printing error 2. Framework is currently printing."}));
  // The resumePrinting inside printPage is asserted to succeed even though this job was never
  // suspended.
  printPage("still the first job");
  // printPage left the job suspended.
  printing::resumePrinting();
  printing::endPrintJob();
  ASSERT_TRUE(fs::exists(pdf()));
  // The document's existence is checked before the skip, so it is tested even without poppler.
  if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_EQ(pdftest::pageCount(pdf()), 1);
  EXPECT_NE(pdftest::text(pdf()).find("still the first job"), std::string::npos);
}

TEST_F(Printing, ThePageMeasuresAreTheSameInAndOutOfAJob) {
  // Read outside any job, to compare with the values inside one below. The accepted pairs are A4
  // (210x297 mm) and Letter (8.5x11 inches) at 300 pixels an inch.
  const KIVINT width = printing::printerWidth();
  const KIVINT height = printing::printerHeight();
  EXPECT_EQ(printing::printerDpiX(), printing::kPrinterDpi);
  EXPECT_EQ(printing::printerDpiY(), printing::kPrinterDpi);
  // A4 or Letter at 300 pixels an inch, whichever the locale prefers.
  EXPECT_TRUE((width == 2480 && height == 3508) || (width == 2550 && height == 3300)) << width << " by " << height;
  ASSERT_EQ(printing::startPrintJob(makeString("Measures")), 1);
  EXPECT_EQ(printing::printerWidth(), width);
  EXPECT_EQ(printing::printerHeight(), height);
  EXPECT_EQ(printing::printerDpiX(), printing::kPrinterDpi);
  EXPECT_TRUE(host_.alerts.empty());
}

TEST_F(Printing, FontsAreMadeAtThePagesResolutionWhileDrawingGoesToTheJob) {
  const Value font = kivFont(makeString("Arial"), 12, 0);
  // Measured before the job, at the screen's resolution.
  const int screenWidth = dc_.measureText("Orvella prints", font).width;
  ASSERT_EQ(printing::startPrintJob(makeString("Fonts")), 1);
  // Inside the job the same font is measured at the page's resolution.
  const int pageWidth = dc_.measureText("Orvella prints", font).width;
  printing::suspendPrinting();
  // Suspending returns measuring to the screen's resolution.
  EXPECT_EQ(dc_.measureText("Orvella prints", font).width, screenWidth);
  // 300 against 96 pixels an inch, within the rounding of hinted advances.
  EXPECT_NEAR(double(pageWidth) / screenWidth, 300.0 / 96.0, 0.25);
}

TEST_F(Printing, PagesGoToTheDocumentAndDrawingBetweenThemAndAfterTheJobGoesToTheScreen) {
  ASSERT_EQ(printing::startPrintJob(makeString("Two pages")), 1);
  printing::suspendPrinting();
  for (const char* line : {"the first page", "the second page"}) {
    printPage(line);
    // Suspended, the text reaches the screen's buffer and shows there.
    dc_.drawText("between pages", 10, 10, 0, 0, 0, false);
  }
  printing::resumePrinting();
  printing::endPrintJob();
  dc_.drawText("after the job", 10, 40, 0, 0, 0, false);
  // Text drawn while suspended and after the job is found among the screen's shown texts.
  EXPECT_TRUE((dc_.shownTexts().lines().find("between pages") != std::string::npos));
  EXPECT_TRUE((dc_.shownTexts().lines().find("after the job") != std::string::npos));
  EXPECT_FALSE(printing::isPrinting());
  EXPECT_TRUE(host_.alerts.empty());
  // Only the finished document is left: its pages were written beside it and renamed.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"out.pdf"});
  if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_EQ(pdftest::pageCount(pdf()), 2);
  EXPECT_NE(pdftest::text(pdf(), 1).find("the first page"), std::string::npos);
  EXPECT_NE(pdftest::text(pdf(), 2).find("the second page"), std::string::npos);
  // The text drawn between pages did not reach the document.
  EXPECT_EQ(pdftest::text(pdf()).find("between pages"), std::string::npos);
}

TEST_F(Printing, AnAbortedJobLeavesNothingAndAnOldDocumentUntouched) {
  {
    // An earlier document at the job's path, whose size is checked at the end.
    std::FILE* f = std::fopen(pdf().c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("an earlier printout", f);
    std::fclose(f);
  }
  ASSERT_EQ(printing::startPrintJob(makeString("Stopped")), 1);
  printing::suspendPrinting();
  printPage("a page of a stopped job");
  printing::resumePrinting();
  // Aborting after a page was drawn still removes the page files and keeps the old document.
  printing::abortPrintJob();
  EXPECT_TRUE(host_.alerts.empty());
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"out.pdf"});
  // The unchanged size of the earlier text shows the file was not rewritten.
  EXPECT_EQ(fs::file_size(pdf()), std::string("an earlier printout").size());
}

TEST_F(Printing, WithoutAPrintLayerNoJobStartsAndNothingIsShown) {
  // Destroying the layer leaves printing with nowhere to go.
  layer_.reset();
  EXPECT_EQ(printing::getDefaultPrinter(), 0);
  EXPECT_EQ(printing::startPrintJob(makeString("Nowhere")), 0);
  EXPECT_FALSE(printing::isPrinting());
  // With no layer each query here answers 0 and raises no alert.
  EXPECT_EQ(printing::printerWidth(), 0);
  EXPECT_EQ(printing::startPrintPage(), 0);
  // Ending with no job and no layer raises no alert, unlike error 6 with a layer in place.
  printing::endPrintJob();
  EXPECT_TRUE(printing::currentPrinter().deviceName.empty());
  EXPECT_TRUE(host_.alerts.empty());
  EXPECT_FALSE(fs::exists(pdf()));
}

TEST_F(Printing, ALayerThatGoesWhileItsJobRunsStopsTheJobAndKeepsNothing) {
  ASSERT_EQ(printing::startPrintJob(makeString("Cut short")), 1);
  printPage("a page of a job whose layer went");
  // Destroying the layer mid-job ends the job and removes what it had written.
  layer_.reset();
  EXPECT_FALSE(printing::isPrinting());
  EXPECT_TRUE(filesInDir().empty());
  // Drawing reaches the screen again.
  dc_.drawText("on the screen", 10, 10, 0, 0, 0, false);
  EXPECT_TRUE((dc_.shownTexts().lines().find("on the screen") != std::string::npos));
}

TEST_F(Printing, AJobThatCannotBeWrittenSaysSoAndDoesNotStart) {
  // A file in a directory that does not exist cannot be opened, so startPrintJob fails with error
  // 4.
  layer_->setFixedPdfFile((dir_ / "no such directory" / "out.pdf").string());
  EXPECT_EQ(printing::startPrintJob(makeString("Nowhere")), 0);
  EXPECT_EQ(host_.alerts, std::vector<std::string>{"KIV printing error 4. Framework is unable to get printer context."});
  EXPECT_FALSE(printing::isPrinting());
  // Drawing still reaches the screen.
  dc_.drawText("on the screen", 10, 10, 0, 0, 0, false);
  EXPECT_TRUE((dc_.shownTexts().lines().find("on the screen") != std::string::npos));
}

TEST_F(Printing, WithNoPrinterInstalledTheDefaultIsSavingAsPdf) {
  // An empty name clears the fixed file, so the default printer is looked up; the Cups tests rely
  // on the same call.
  layer_->setFixedPdfFile("");
  // A scheduler that is not there: no printers at all.
  ::setenv("CUPS_SERVER", (dir_ / "no-scheduler.sock").c_str(), 1);
  EXPECT_EQ(printing::getDefaultPrinter(), 1);
  ::unsetenv("CUPS_SERVER");
  EXPECT_EQ(printing::currentPrinter().driverName, printing::kPdfDriver);
  EXPECT_EQ(printing::currentPrinter().deviceName, printing::kSaveAsPdf);
  EXPECT_TRUE(host_.alerts.empty());
}

TEST_F(Printing, TheSetUpDialogChoosesThePrinterAndItsCancelKeepsTheOldOne) {
  std::string offered;
  // The dialog callback sees the current choice, may change it, and returns whether the user
  // accepted.
  layer_->setSetupDialog([&](printing::PrinterChoice& choice) {
    offered = choice.deviceName;
    choice.outputName = (dir_ / "chosen.pdf").string();
    choice.paper = "Letter";
    return true;
  });
  ASSERT_EQ(printing::printerSetup(), 1);
  EXPECT_EQ(offered, printing::kSaveAsPdf);
  // Letter at 300 pixels an inch is 2550 wide.
  EXPECT_EQ(printing::printerWidth(), 2550);
  layer_->setSetupDialog([](printing::PrinterChoice& choice) {
    choice.paper = "A4";
    return false;
  });
  EXPECT_EQ(printing::printerSetup(), 0);
  // The cancelled dialog's A4 is discarded: the height is still Letter's 3300.
  EXPECT_EQ(printing::printerHeight(), 3300);
  EXPECT_TRUE(host_.alerts.empty());
}

TEST(PdfFileFor, TheJobsNameBecomesOneSafeFileNameThatTakesNoExistingFile) {
  const fs::path dir = fs::temp_directory_path() / ("orvell-pdfname-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* job;
    const char* file;
  };
  // ':' and '/' come out as '_', an empty name falls back to Printout, and the Latin-1 é comes out
  // as its UTF-8 form.
  const Case cases[] = {
      {"Orvella: The Lamplighters", "Orvella_ The Lamplighters.pdf"},
      {"../../etc/passwd", "_.._etc_passwd.pdf"},
      {"", "Printout.pdf"},
      {"Caf\xe9", "Caf\xc3\xa9.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(printing::pdfFileFor(c.job, dir.string()), (dir / c.file).string()) << c.job;
  std::FILE* f = std::fopen((dir / "Chart.pdf").c_str(), "w");
  std::fclose(f);
  // An existing Chart.pdf is not overwritten; the next name gets " (2)".
  EXPECT_EQ(printing::pdfFileFor("Chart", dir.string()), (dir / "Chart (2).pdf").string());
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Jobs on a real scheduler: run under with_cupsd.sh, which starts one with a queue that writes
// each document it receives to a file.
class Cups : public Printing {
 protected:
  void SetUp() override {
    // Both are set by with_cupsd.sh. Without them the test is skipped before the base SetUp makes
    // any directory or layer.
    const char* queue = std::getenv("ORVELL_TEST_CUPS_QUEUE");
    const char* out = std::getenv("ORVELL_TEST_CUPS_OUT");
    if (!queue || !out) GTEST_SKIP() << "no test scheduler: run through tests/print/with_cupsd.sh";
    Printing::SetUp();
    // Clears the fixed file so jobs go to the scheduler's default queue.
    layer_->setFixedPdfFile("");
    queue_ = queue;
    out_ = out;
    // Removes any earlier output, so waitForDocument sees only this job's file.
    fs::remove(out_);
  }
  // The file the queue writes, once the scheduler has written it.
  bool waitForDocument() {
    // Polls every 100 ms up to 100 times, about ten seconds, since the scheduler may write the
    // file after endPrintJob has returned.
    for (int i = 0; i < 100 && !fs::exists(out_); ++i) ::usleep(100 * 1000);
    return fs::exists(out_);
  }
  std::string queue_;
  std::string out_;
};

TEST_F(Cups, AJobArrivesAtTheDefaultQueueAsAPdfOfTheSamePages) {
  ASSERT_EQ(printing::startPrintJob(makeString("Orvella: a test job")), 1);
  EXPECT_EQ(printing::currentPrinter().driverName, printing::kCupsDriver);
  EXPECT_EQ(printing::currentPrinter().deviceName, queue_);
  printing::suspendPrinting();
  printPage("first page for the queue");
  printPage("second page for the queue");
  printing::resumePrinting();
  printing::endPrintJob();
  // The streamed message is only evaluated on failure, when there is an alert to show.
  EXPECT_TRUE(host_.alerts.empty()) << host_.alerts.front();
  ASSERT_TRUE(waitForDocument()) << "the queue wrote nothing to " << out_;
  if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_EQ(pdftest::pageCount(out_), 2);
  EXPECT_NE(pdftest::text(out_, 2).find("second page for the queue"), std::string::npos);
}

TEST_F(Cups, AQueueThatGoesAwayDuringTheJobIsReportedWithItsReason) {
  ASSERT_EQ(printing::startPrintJob(makeString("Orvella: a lost job")), 1);
  printing::suspendPrinting();
  printPage("a page nobody will see");
  // Deleting the queue with lpadmin while the job is open makes the end of the job fail.
  ASSERT_EQ(std::system(("lpadmin -x " + queue_).c_str()), 0);
  printing::resumePrinting();
  printing::endPrintJob();
  EXPECT_FALSE(printing::isPrinting());
  // Error 7 comes first, then a second alert whose text names the vanished printer.
  ASSERT_EQ(host_.alerts.size(), 2u);
  EXPECT_EQ(host_.alerts[0], "KIV printing error 7. Framework is unable to end print job.");
  EXPECT_NE(host_.alerts[1].find("the printer " + queue_), std::string::npos) << host_.alerts[1];
  // The next job goes to the default again, which is now the PDF file.
  const std::string device = "capture:" + out_;
  // Recreates the queue with the same output file and makes it the default again for the tests
  // that follow.
  ASSERT_EQ(std::system(("lpadmin -p " + queue_ + " -v '" + device + "' -E && lpadmin -d " + queue_).c_str()), 0);
}

}  // namespace
