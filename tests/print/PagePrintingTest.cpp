// Page printing of the guide: a screen's print text cut into pages by the progress dialog, each
// with the header, the footer and its page number, and the user's Stop between pages. The guide
// runs headless on the demo disc; the pages are saved as PDF and read back with poppler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "framework/graphics/print/Printing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Runtime.h"
#include "guide/app/GuideStartup.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideForm.h"
#include "platform/null/HeadlessPlatform.h"
#include "tests/print/PdfText.h"

namespace fs = std::filesystem;

namespace {

// A screen that prints a text of its own, asks nothing before printing, and can press Escape
// right after one of its pages.
class TextPrintingForm : public GuideForm {
 public:
  using GuideForm::GuideForm;
  std::string body;
  std::string notice;
  KIVINT escapeAfterPage = 0;
  KIVINT pagesFooted = 0;

  bool CanPrint() override { return true; }
  KIVINT ShowPrintDialog() override { return 1; }
  std::string PrintTitle() override { return "A printed text"; }
  std::string PrintFooterText() override { return notice; }
  Value PrintText(bool, KIVINT width, KIVINT height) override { return PrintLayout(body, width, height); }
  KIVINT PrintPageFooter(KIVINT x, KIVINT y, KIVINT w, KIVINT h, bool g, KIVINT page, const std::string& text) override {
    ++pagesFooted;
    if (page == escapeAfterPage) {
      kivEvent escape;
      escape.kind = KIV_EVENT_KEY;
      escape.data = 27;
      postEvent(escape);
    }
    return GuideForm::PrintPageFooter(x, y, w, h, g, page, text);
  }
};

// Paragraphs "Line 1", "Line 2", ... as rich text.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + " of the article\\par ";
  return text;
}

class PagePrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string disc = std::string(ORVELL_BINARY_DIR) + "/disc";
    if (!fs::exists(disc + "/data/database.tbl")) GTEST_SKIP() << "no demo disc at " << disc;
    if (!pdftest::toolsPresent()) GTEST_SKIP() << "poppler-utils are not installed";
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform_ = platform::createHeadlessPlatform(options);
    scratch_ = (fs::temp_directory_path() / ("orvell-page-printing-" + std::to_string(::getpid()))).string();
    fs::create_directories(scratch_);
    FrameworkLayers::Options layerOptions{false};
    layerOptions.printTo = pdf();
    layers_ = std::make_unique<FrameworkLayers>(*platform_, ProgramDescription{}, std::move(layerOptions));
    app_ = makeGuideApplication(kivNil, layers_.get());
    app_->settingsSources().commandLine = {{"SourceDisk", disc}, {"ShowIntro", "false"}};
    app_->setGlobalsPath(scratch_ + "/globals.kiv");
    app_->loadSettings();
    platform::WindowOptions window;
    (void)platform_->openWindow(window);
    app_->window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    app_->initialize();
    app_->start();
    form_ = new TextPrintingForm(makeTable());
    formValue_ = Value::wrap(KIV_FORM_TYPE, form_);
  }
  void TearDown() override {
    if (!app_) return;
    formValue_ = kivNil;
    app_->currentForm = kivNil;
    app_->window = kivNil;
    app_.reset();
    layers_.reset();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }
  std::string pdf() const { return scratch_ + "/printed.pdf"; }

  // The number of lines of numberedLines that fill exactly one page of the body.
  int linesOfOnePage() {
    for (int lines = 20;; lines += 1) {
      form_->body = numberedLines(lines);
      printing::startPrintJob(makeString("measure"));
      const KIVINT height = printing::printerHeight() - 2 * KIVINT(printing::printerDpiY() * 0.75);
      Value layout = form_->PrintText(true, 2000, height - form_->PrintHeaderSize() - form_->PrintFooterSize());
      const KIVINT pages = asTextLayout(layout)->pageCount();
      printing::abortPrintJob();
      if (pages > 1 || lines > 400) return lines - 1;
    }
  }

  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<FrameworkLayers> layers_;
  std::unique_ptr<GuideApplication> app_;
  std::string scratch_;
  TextPrintingForm* form_ = nullptr;
  Value formValue_;
};

TEST_F(PagePrinting, AVeryLongArticleFillsPageAfterPageEachWithItsHeaderAndNumberedFooter) {
  form_->body = numberedLines(1200);
  form_->notice = "A notice";
  form_->PrintScreen();
  EXPECT_FALSE(printing::isPrinting());
  ASSERT_TRUE(fs::exists(pdf()));
  const int pages = pdftest::pageCount(pdf());
  ASSERT_GT(pages, 10);
  EXPECT_EQ(form_->pagesFooted, pages);
  for (int page : {1, 2, pages}) {
    const std::string text = pdftest::text(pdf(), page);
    EXPECT_NE(text.find("Orvella, the guide to popular music"), std::string::npos) << "page " << page;
    EXPECT_NE(text.find("A printed text"), std::string::npos) << "page " << page;
    EXPECT_NE(text.find("A notice, Page " + std::to_string(page)), std::string::npos) << "page " << page << ":\n" << text;
  }
  EXPECT_NE(pdftest::text(pdf(), 1).find("Line 1 of the article"), std::string::npos);
  EXPECT_NE(pdftest::text(pdf(), pages).find("Line 1200 of the article"), std::string::npos);
  // No line is lost or printed twice at the page breaks.
  const std::string all = pdftest::text(pdf());
  for (int line : {1, 57, 600, 1199}) {
    const std::string needle = "Line " + std::to_string(line) + " of the article";
    const auto first = all.find(needle);
    ASSERT_NE(first, std::string::npos) << needle;
    EXPECT_EQ(all.find(needle, first + 1), std::string::npos) << needle;
  }
}

TEST_F(PagePrinting, ATextOfExactlyOnePagePrintsOnePageWithItsLastLine) {
  const int lines = linesOfOnePage();
  ASSERT_GT(lines, 20);
  form_->body = numberedLines(lines);
  form_->PrintScreen();
  ASSERT_EQ(pdftest::pageCount(pdf()), 1);
  const std::string text = pdftest::text(pdf());
  EXPECT_NE(text.find("Line " + std::to_string(lines) + " of the article"), std::string::npos);
  // The footer alone, without a notice, is the page number.
  EXPECT_TRUE(std::regex_search(text, std::regex("\n +Page 1\n")));
}

TEST_F(PagePrinting, StoppingBetweenPagesAbandonsTheJobAndLeavesNoDocument) {
  form_->body = numberedLines(600);
  form_->escapeAfterPage = 2;
  form_->PrintScreen();
  EXPECT_FALSE(printing::isPrinting());
  // The page in progress was finished; no other was started.
  EXPECT_EQ(form_->pagesFooted, 2);
  EXPECT_FALSE(fs::exists(pdf()));
  for (const auto& entry : fs::directory_iterator(scratch_))
    EXPECT_EQ(entry.path().filename().string().rfind(".print", 0), std::string::npos) << entry.path();
}

}  // namespace
