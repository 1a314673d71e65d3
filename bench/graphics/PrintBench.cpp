// A 20-page article printed to a PDF file, as the page printer prints it: the article laid out
// at the page's resolution, then each page's runs, a header and a footer drawn through cairo,
// and the document written out. The goal is well under a second for the whole job.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/print/Printing.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"

namespace {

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

class SilentPrintHost : public printing::PrintHost {
 public:
  explicit SilentPrintHost(DrawingContext* dc) : dc_(dc) {}
  DrawingContext* drawing() override { return dc_; }
  void alert(std::string_view message) override { std::fprintf(stderr, "%.*s\n", int(message.size()), message.data()); }

 private:
  DrawingContext* dc_;
};

// About 20 pages of Arial 10 at 300 pixels an inch: paragraphs of running text with bold and
// italic words, as the article screens compose them.
std::string article() {
  std::string text = "{\\fs32 {\\b Artist} The Lamplighters} \\par {\\fs20 ";
  for (int p = 0; p < 190; ++p) {
    text += "{\\b Paragraph " + std::to_string(p + 1) + ".} ";
    for (int s = 0; s < 6; ++s)
      text += "The band carried on into the eighties with {\\i Brass Plate} and returned with a concert album. ";
    text += "\\par ";
  }
  return text + "}";
}

void BM_TwentyPageArticleToPdf(benchmark::State& state) {
  QuietHost graphicsHost;
  DrawingContext dc(graphicsHost);
  SilentPrintHost host(&dc);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("orvell-print-bench-" + std::to_string(::getpid()) + ".pdf")).string();
  printing::PrintLayer layer(host, nullptr, path);
  const std::string text = article();
  const Value font = kivFont(makeString("Arial"), 10, 0);
  const Value footer = kivFont(makeString("Arial"), 9, 3);
  KIVINT pages = 0;
  for (auto _ : state) {
    printing::startPrintJob(makeString("Bench"));
    const KIVINT margin = 225;
    const KIVINT width = printing::printerWidth() - 2 * margin;
    const KIVINT height = printing::printerHeight() - 2 * margin - 300;
    Value builder = newRichText();
    appendText(builder, text);
    Value layout = layoutText(builder, makeRectangle(0, 0, width, height), font, 0, 0, 1, -1, 1);
    pages = asTextLayout(layout)->pageCount();
    printing::suspendPrinting();
    for (KIVINT page = 0; page < pages; ++page) {
      printing::resumePrinting();
      printing::startPrintPage();
      dc.setClip(margin, margin, width, height + 300);
      dc.setFont(font);
      dc.drawText("Orvella, the guide to popular music", margin, margin, width, 100, 1, true);
      dc.line(margin, margin + 120, margin + width, margin + 120);
      drawRuns(dc, layout, page, margin, margin + 200, true, 0);
      dc.setFont(footer);
      dc.drawText("Page " + std::to_string(page + 1), margin, margin + height + 200, width, 100, 1, true);
      printing::endPrintPage();
      printing::suspendPrinting();
    }
    printing::resumePrinting();
    printing::endPrintJob();
  }
  state.counters["pages"] = double(pages);
  std::filesystem::remove(path);
}
BENCHMARK(BM_TwentyPageArticleToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
