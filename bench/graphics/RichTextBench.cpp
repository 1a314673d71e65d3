// A long article (20,000 words with headings, styles and links) laid out as an article screen
// lays it out, drawn a screenful at a time, and one step of scrolling: the text region's
// background put back and the runs from the next line on drawn into it. The goals: layout
// under 20 ms, a scroll step under 2 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "tests/support/QuietGraphicsHost.h"

namespace {

// The text region of an article screen, and a format region tall enough for one page.
constexpr int kLeft = 176, kTop = 96, kWidth = 432, kHeight = 320;

std::string longArticle(int words) {
  static const char* const vocabulary[] = {
      "the", "record", "opens", "with", "a", "slow", "organ", "figure,", "and", "voices", "arrive",
      "one", "by", "one;", "its", "second", "side", "is", "louder.", "Critics", "heard", "echoes",
      "of", "coastal", "towns", "in", "every", "chorus", "while", "drums", "kept", "time",
      "like", "rain", "on", "tin", "roofs."};
  std::string text;
  unsigned seed = 7;
  for (int w = 0; w < words; ++w) {
    seed = seed * 1103515245u + 12345u;
    if (w % 400 == 0) text += "{\\par\\pard }{\\b\\fs28 Part " + std::to_string(w / 400 + 1) + "}{\\par\\pard }";
    if (w % 37 == 5) {
      text += "{\\b\\ul\\uldb Harbour Lights} ";
      continue;
    }
    if (w % 23 == 11) {
      text += "{\\i quietly} ";
      continue;
    }
    text += vocabulary[(seed >> 16) % (sizeof vocabulary / sizeof *vocabulary)];
    text += ' ';
  }
  return text;
}

Value articleLayout(const Value& text, const Value& font) {
  RichTextLayoutRequest request;
  request.region = makeRectangle(kLeft, kTop, kLeft + kWidth, 1 << 24);
  request.font = font;
  request.lineSpacing = 2;
  request.textColour = 0xE0E0E0;
  request.hotColour = 0x40A0F0;
  return layoutRichText(text, request);
}

const Value& article() {
  static const Value text = makeString(longArticle(20000));
  return text;
}

void BM_LayoutLongArticle(benchmark::State& state) {
  const Value font = kivFont(makeString("Liberation Serif"), 11, 0);
  articleLayout(article(), font);  // faces and glyphs are made once, as in the running program
  for (auto _ : state) benchmark::DoNotOptimize(articleLayout(article(), font));
  state.counters["runs"] = double(asList(asTextLayout(articleLayout(article(), font))->runs(0))->count());
}
BENCHMARK(BM_LayoutLongArticle)->Unit(benchmark::kMillisecond);

// The first run of each line and the line's top, as the article view indexes them.
struct Line {
  KIVINT run;
  KIVINT y;
};

std::vector<Line> lineIndex(const Value& layout) {
  std::vector<Line> lines;
  const kivList* runs = asList(asTextLayout(layout)->runs(0));
  KIVINT last = -1;
  for (KIVINT i = 0; i < runs->count(); ++i) {
    const KIVINT y = asList(runs->elements()[i])->elements()[kRunY].asInt();
    if (y > last) lines.push_back({i, y});
    last = std::max(last, y);
  }
  return lines;
}

void BM_ScrollStep(benchmark::State& state) {
  QuietGraphicsHost host;
  DrawingContext surface(host);
  const Value font = kivFont(makeString("Liberation Serif"), 11, 0);
  const Value layout = articleLayout(article(), font);
  const std::vector<Line> lines = lineIndex(layout);
  gfx::Surface background = gfx::Surface::create(640, 480, gfx::makePixel(0x1A, 0x1D, 0x24));
  const gfx::IntRect region{kLeft, kTop, kWidth, kHeight};
  std::size_t step = 0;
  for (auto _ : state) {
    const Line& line = lines[step++ % (lines.size() - 40)];
    surface.offscreen().blit(background, region, {region.x, region.y});
    surface.setClip(region.x, region.y, region.width, region.height);
    benchmark::DoNotOptimize(drawRuns(surface, layout, 0, 0, kTop + 1 - line.y, false, line.run));
    surface.resetClip();
    surface.offscreen().takeDirtyRects();
  }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
