/*
 * Builds a plain-text index of a laid-out rich text's page-0 runs and paints mark layers over it.
 * index walks the runs once, appending each run's text to one string and recording where it
 * starts, its position, height and font. set clamps spans to that string, so index must come
 * before set; index itself forgets every mark. runAt's binary search over run starts links offsets
 * to runs, which rectsOf, topOf, offsetAtOrBelow and draw use to turn spans into layout rectangles
 * and heights.
 */
#include "framework/graphics/text/TextMarks.h"

#include <algorithm>
#include <string_view>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace {

// Nullptr unless the value is a list of values, so callers can read elements() as Value fields.
const kivList* valueList(const Value& v) {
  const kivList* l = asList(v);
  return l && l->elementKind() == KIV_VALUE_ELEMENTS ? l : nullptr;
}

// A field that is not an integer reads as 0, so a run with a bad field still gets a place.
KIVINT intField(const Value* fields, KIVINT i) { return fields[i].is(KIV_INT_TYPE) ? fields[i].asInt() : 0; }

}  // namespace

void TextMarks::index(const Value& layout) {
  text_.clear();
  runs_.clear();
  // Spans are offsets into the old text, so they go with it.
  clearAll();
  const kivTextLayout* laid = asTextLayout(layout);
  const kivList* runs = laid ? valueList(laid->runs(0)) : nullptr;
  const kivList* fonts = laid ? valueList(laid->fonts()) : nullptr;
  if (!runs) return;
  runs_.reserve(std::size_t(runs->count()));
  KIVINT lineY = 0;
  for (KIVINT i = 0; i < runs->count(); ++i) {
    const kivList* run = valueList(runs->elements()[i]);
    // A run short of fields is skipped whole and gets no offsets in text_.
    if (!run || run->count() < kRunFieldCount) continue;
    const Value* fields = run->elements();
    Run r;
    r.x = intField(fields, kRunX);
    r.y = intField(fields, kRunY);
    r.height = intField(fields, kRunHeight);
    const KIVINT font = intField(fields, kRunFont);
    // A font index outside the font list leaves r.font nil; widthOf then measures with the default
    // font.
    if (fonts && font >= 0 && font < fonts->count()) r.font = fonts->elements()[font];
    // A new line after a run that ends without a blank: the wrap took the blank away.
    if (!runs_.empty() && r.y != lineY && !text_.empty() && text_.back() != ' ') text_ += ' ';
    // Only a change of y between neighbouring runs counts as a new line.
    lineY = r.y;
    // A text field that is not a string counts as empty: the run keeps its place with length 0.
    const std::string_view words = isString(fields[kRunText]) ? stringView(fields[kRunText]) : std::string_view();
    // Runs "Hello" at y 0 and "world" at y 14 give text_ "Hello world", the second run starting at
    // 6.
    r.start = text_.size();
    r.length = words.size();
    text_.append(words);
    runs_.push_back(std::move(r));
  }
}

void TextMarks::set(MarkLayer layer, std::vector<TextSpan> spans) {
  for (TextSpan& s : spans) {
    // End is clamped first, then begin to it: on a 20-byte text {8, 50} becomes {8, 20} and {30,
    // 50} becomes {20, 20}, an empty span that rectsOf and draw skip.
    s.end = std::min(s.end, text_.size());
    s.begin = std::min(s.begin, s.end);
  }
  layers_[std::size_t(layer)] = std::move(spans);
}

void TextMarks::clearAll() {
  for (auto& layer : layers_) layer.clear();
}

bool TextMarks::empty() const {
  return std::all_of(layers_.begin(), layers_.end(), [](const auto& l) { return l.empty(); });
}

std::size_t TextMarks::runAt(std::size_t offset) const {
  // Run starts rise because index appends in order. With starts 0, 6, 12 and offset 6, upper_bound
  // stops at run 2, so run 1 holds it; an offset before every start gives run 0.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                      [](std::size_t o, const Run& r) { return o < r.start; });
  return after == runs_.begin() ? 0 : std::size_t(after - runs_.begin()) - 1;
}

int TextMarks::widthOf(const Run& run, std::size_t from, std::size_t to) const {
  if (to <= from) return 0;
  kivFontObject* font = asFont(run.font);
  gfx::FontFace* face = font ? font->face() : nullptr;
  if (!face) face = asFont(kivDefaultFont())->face();
  // Widths are measured from the run's own start, so widthOf(run, 0, from) is the x of letter
  // `from` within the run.
  return face ? face->textWidth(std::string_view(text_).substr(run.start + from, to - from)) : 0;
}

std::vector<gfx::IntRect> TextMarks::rectsOf(TextSpan span) const {
  std::vector<gfx::IntRect> rects;
  if (runs_.empty() || span.end <= span.begin) return rects;
  for (std::size_t i = runAt(span.begin); i < runs_.size() && runs_[i].start < span.end; ++i) {
    const Run& run = runs_[i];
    // Clamping to the run's range keeps only the span's part in this run, relative to its start; a
    // run the span does not reach gives from == to.
    const std::size_t from = std::clamp(span.begin, run.start, run.start + run.length) - run.start;
    const std::size_t to = std::clamp(span.end, run.start, run.start + run.length) - run.start;
    if (to <= from) continue;
    const int left = widthOf(run, 0, from);
    rects.push_back({int(run.x) + left, int(run.y), widthOf(run, from, to), int(run.height)});
  }
  return rects;
}

KIVINT TextMarks::topOf(std::size_t offset) const {
  // An offset past the text's end falls in the last run and gets its top.
  return runs_.empty() ? -1 : runs_[runAt(offset)].y;
}

std::size_t TextMarks::offsetAtOrBelow(KIVINT y) const {
  for (const Run& run : runs_) {
    // A linear scan: the first run whose top is at or below y, by run order; the text's length
    // when none is.
    if (run.y >= y) return run.start;
  }
  return text_.size();
}

void TextMarks::paintSpan(DrawingContext& surface, std::string_view line, TextSpan span, KIVINT x, KIVINT y,
                          KIVINT height, const Value& font, KIVINT paint, KIVINT letters) {
  // Offsets are into `line`; a span reaching past its end is cut at it.
  span.end = std::min(span.end, line.size());
  if (span.begin >= span.end) return;
  const KIVINT left = surface.measureText(line.substr(0, span.begin), font).width;
  const std::string_view marked = line.substr(span.begin, span.end - span.begin);
  const KIVINT width = surface.measureText(marked, font).width;
  // Font and colours are set only for this mark and put back afterwards, so the caller's drawing
  // state is unchanged.
  const Value previousFont = surface.setFont(font);
  const KIVINT previousForeground = surface.setForeground(letters);
  const KIVINT previousBackground = surface.setBackgroundColour(-1);
  surface.rectangleInColour(x + left, y, width, height, paint);
  surface.drawText(marked, x + left, y, 0, 0, 0, false);
  surface.setFont(previousFont);
  surface.setForeground(previousForeground);
  surface.setBackgroundColour(previousBackground);
}

void TextMarks::draw(DrawingContext& surface, KIVINT dx, KIVINT dy, KIVINT top, KIVINT bottom,
                     const MarkColours& colours) const {
  // No runs or no spans in any layer: nothing is drawn and no state is touched.
  if (runs_.empty() || empty()) return;
  // The loop sets font and foreground per run, so the caller's values are saved to put back at the
  // end.
  const Value previousFont = surface.font();
  const KIVINT previousForeground = surface.foreground();
  const KIVINT previousBackground = surface.setBackgroundColour(-1);
  // The current match and the spoken word go over the other matches.
  for (MarkLayer layer : {MarkLayer::found, MarkLayer::spoken, MarkLayer::current}) {
    const std::vector<TextSpan>& spans = layers_[std::size_t(layer)];
    // Spans are in text order: the first that can be in view is found by its end.
    const std::size_t firstVisible = [&] {
      for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].y + runs_[i].height > top) return runs_[i].start;
      return text_.size();
    }();
    // The binary search relies on found spans being in text order.
    auto it = std::lower_bound(spans.begin(), spans.end(), firstVisible,
                               [](const TextSpan& s, std::size_t o) { return s.end <= o; });
    // Current and spoken spans are all checked from the first, without leaning on their order.
    if (layer == MarkLayer::current || layer == MarkLayer::spoken) it = spans.begin();
    for (; it != spans.end(); ++it) {
      // A span beginning below the view: found spans after it lie lower still, so the layer stops;
      // the other layers go on to their next span.
      if (!runs_.empty() && runs_[runAt(it->begin)].y > bottom) {
        if (layer == MarkLayer::found) break;
        continue;
      }
      for (std::size_t i = runAt(it->begin); i < runs_.size() && runs_[i].start < it->end; ++i) {
        const Run& run = runs_[i];
        // A span crossing the view's edge paints only its runs that overlap top to bottom.
        if (run.y + run.height <= top || run.y >= bottom) continue;
        const std::size_t from = std::clamp(it->begin, run.start, run.start + run.length) - run.start;
        const std::size_t to = std::clamp(it->end, run.start, run.start + run.length) - run.start;
        if (to <= from) continue;
        const int left = widthOf(run, 0, from);
        const int width = widthOf(run, from, to);
        // The paint goes down first, then the marked letters are drawn again over it in the run's
        // font and the letters colour.
        surface.rectangleInColour(run.x + left + dx, run.y + dy, width, run.height, colours.paint[std::size_t(layer)]);
        surface.setFont(run.font);
        surface.setForeground(colours.letters);
        surface.drawText(std::string_view(text_).substr(run.start + from, to - from), run.x + left + dx, run.y + dy, 0,
                         0, 0, false);
      }
    }
  }
  // The caller's font and colours are restored after every layer.
  surface.setFont(previousFont);
  surface.setForeground(previousForeground);
  surface.setBackgroundColour(previousBackground);
}
