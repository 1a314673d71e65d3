// Find in page and reading aloud, at the sizes a long page reaches.
//
// BM_FindKeystroke: the matcher alone for one keystroke over 20,000 words of text: the page's
// folded text checked, every match found, the current one chosen.
// BM_FindKeystrokeOnPage: the whole keystroke as the user sees it: a page of 20,000 words laid out
// in a view, the key handed to the find bar, the marks set, the view brought to the current match
// and the text, its marks and the bar drawn. The goal is under 5 ms.
// BM_SpeechStart: from the "Read Aloud" command to the first chunk of sound ready to play, with
// espeak-ng loaded (as after the first use). The goal is under 150 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/media/Speech.h"
#include "framework/object/Region.h"
#include "framework/runtime/Event.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/PageFind.h"
#include "guide/shell/PageTools.h"
#include "tests/support/QuietGraphicsHost.h"

namespace {

std::string page(int words) {
  static const char* vocabulary[] = {"the", "river", "lantern", "caf\xE9", "guitar", "tide", "Bj\xF6rk", "song",
                                     "album", "years", "harbour", "records", "sound", "of", "a", "night"};
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < words; ++i) {
    text += vocabulary[random() % std::size(vocabulary)];
    text += (i % 17 == 16) ? ". " : " ";
  }
  return text;
}

void BM_FindKeystroke(benchmark::State& state) {
  const std::string text = page(int(state.range(0)));
  pagefind::FoldedText folded;
  folded.use(text);
  const char* queries[] = {"r", "ri", "riv", "rive", "river", "rive", "l", "la", "lan", "cafe"};
  std::size_t i = 0, matches = 0;
  for (auto _ : state) {
    const char* query = queries[i++ % std::size(queries)];
    folded.use(text);
    const auto spans = pagefind::findAll(folded, query);
    matches += spans.size();
    benchmark::DoNotOptimize(pagefind::firstFrom(spans, text.size() / 2));
  }
  state.counters["matches/keystroke"] = double(matches) / double(state.iterations());
}
BENCHMARK(BM_FindKeystroke)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_FindKeystrokeOnPage(benchmark::State& state) {
  QuietGraphicsHost host;
  DrawingContext surface(host);
  Value params = makeTable();
  asTable(params)->put("Format Region", makeRectangle(296, 112, 580, 1 << 24));
  asTable(params)->put("Region", makeRectangle(296, 112, 580, 420));
  asTable(params)->put("Font", kivFont(makeString("Liberation Serif"), 12, 0));
  asTable(params)->put("Line Spacing", makeInt(4));
  RichTextView view;
  view.setParameters(params);
  view.setText(makeString(page(int(state.range(0)))));
  PageTools tools;
  tools.attach(&view, [&] {
    view.draw(surface, kivNil);
    tools.drawOver(surface);
    surface.offscreen().takeDirtyRects();
  });
  tools.key('f', KIV_FLAG_CONTROL);
  // Typing a word and taking it back, letter by letter: every key a new search.
  const KIVINT keys[] = {'r', 'i', 'v', 'e', 'r', 8, 8, 8, 8, 8, 'l', 'a', 'n', 8, 8, 8};
  std::size_t i = 0;
  for (auto _ : state) tools.key(keys[i++ % std::size(keys)], 0);
  state.counters["runs"] = double(view.marks().runCount());
}
BENCHMARK(BM_FindKeystrokeOnPage)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_SpeechStart(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable ready;
  bool woken = false;
  SpeechEngine engine([&] {
    std::lock_guard lock(mutex);
    woken = true;
    ready.notify_all();
  });
  if (!engine.load()) {
    state.SkipWithError(engine.problem().c_str());
    return;
  }
  const std::string text = page(2000);
  for (auto _ : state) {
    {
      std::lock_guard lock(mutex);
      woken = false;
    }
    engine.start(text, 0, SpeechSettings{});
    for (;;) {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return woken; });
      woken = false;
      lock.unlock();
      if (auto chunk = engine.take()) {
        benchmark::DoNotOptimize(chunk->samples.data());
        break;
      }
    }
    engine.cancel();
  }
}
BENCHMARK(BM_SpeechStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
