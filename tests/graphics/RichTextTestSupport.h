// Laid-out rich text as plain structs, so tests compare runs and hot entries directly.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"

namespace richtext::test {

// Fields of one laid-out run as runsOf fills them, in the order the run's list holds them: its
// position, its text, then the font, colours and size values read as plain ints.
struct RunView {
  int x, y;
  std::string text;
  int font, colour, background, width, height, baseline;
};

// Edges of one hot entry's rectangle as they are stored in its region, with the target as text.
struct HotView {
  int left, top, right, bottom;
  std::string target;
};

// Reads the run list of one page; the loop tests the list pointer before counting, so a page
// without runs gives an empty vector rather than a failure.
inline std::vector<RunView> runsOf(const Value& layout, int page = 0) {
  std::vector<RunView> out;
  const kivList* runs = asList(asTextLayout(layout)->runs(page));
  for (KIVINT i = 0; runs && i < runs->count(); ++i) {
    // Each run is itself a list whose elements are picked by the kRun indexes, so a run must be a
    // list long enough for every index read below.
    const Value* f = asList(runs->elements()[i])->elements();
    out.push_back({f[kRunX].asInt(), f[kRunY].asInt(), std::string(stringView(f[kRunText])), f[kRunFont].asInt(),
                   f[kRunColour].asInt(), f[kRunBackground].asInt(), f[kRunWidth].asInt(), f[kRunHeight].asInt(),
                   f[kRunBaseline].asInt()});
  }
  return out;
}

// Same walk as runsOf over the page's hot list; a null list again gives an empty vector.
inline std::vector<HotView> hotOf(const Value& layout, int page = 0) {
  std::vector<HotView> out;
  const kivList* hot = asList(asTextLayout(layout)->hotList(page));
  for (KIVINT i = 0; hot && i < hot->count(); ++i) {
    const Value* e = asList(hot->elements()[i])->elements();
    const kivRegion* r = asRegion(e[kHotRect]);
    out.push_back({r->left, r->top, r->right, r->bottom, std::string(stringView(e[kHotTarget]))});
  }
  return out;
}

// The text of the runs of a page, lines joined by "|" where a run starts lower than the last.
inline std::string linesOf(const Value& layout, int page = 0) {
  std::string out;
  // Far above any real position, so the first run never opens a new line; the empty check below
  // covers that case too.
  int lastY = -100000;
  for (const RunView& r : runsOf(layout, page)) {
    // Two pixels of slack keep runs of one line together when their tops differ slightly: y 10
    // then 12 joins, y 10 then 13 adds "|". A run placed higher than the last never adds one.
    if (!out.empty() && r.y > lastY + 2) out += "|";
    lastY = r.y;
    out += r.text;
  }
  return out;
}

inline Value mono(int points = 10, int style = 0) { return kivFont(makeString("Courier New"), points, style); }

// The request is taken by value, so region and font always replace whatever the caller put in
// those fields while every other field is kept.
inline Value lay(std::string_view text, const Value& region, const Value& font, RichTextLayoutRequest request = {}) {
  request.region = region;
  request.font = font;
  return layoutRichText(makeString(text), request);
}

}  // namespace richtext::test
