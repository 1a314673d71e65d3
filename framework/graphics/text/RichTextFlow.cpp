/*
 * Lays out rich text inside a region, as RichTextReader hands it pieces, paragraph ends and page
 * ends. Words that fit join a pending run sharing one state, and placePending turns it into a Run
 * at the line's x. finishLine justifies a line and aligns its runs on one baseline, and breakLine
 * then starts the next line or calls newPage when the region's bottom is reached. For polygon
 * regions each line's left and right edges come from the shape. Once full_ is set, input is
 * ignored. finish() builds the layout value from the fonts, the pages' runs and their hot
 * rectangles.
 */
#include "framework/graphics/text/RichTextFlow.h"

#include <algorithm>
#include <cstdint>

#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace {

constexpr KIVINT kMaxLineSpacing = 1 << 16;
// Lines are placed well inside the integers, whatever a damaged region says.
constexpr KIVINT kFarthest = 1 << 28;

// Nil matches only nil; otherwise the same object or equal text matches.
bool sameName(const Value& a, const Value& b) {
  if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
  return a.object() == b.object() || stringView(a) == stringView(b);
}

// An empty text counts as blank.
bool isBlankText(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

bool isPunctuationMark(char c) {
  return c == '!' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == ';' || c == '?';
}

}  // namespace

RichTextFlow::RichTextFlow(std::string_view source, const kivRegion& region, const Value& defaultFont,
                           KIVINT lineSpacing)
    : source_(source),
      region_(region),
      defaultFont_(defaultFont),
      // A spacing from a damaged resource must not carry line positions past the integers.
      lineSpacing_(std::clamp<KIVINT>(lineSpacing, -kMaxLineSpacing, kMaxLineSpacing)) {
  if (kivFontObject* f = asFont(defaultFont_)) defaultFace_ = f->face();
  if (!defaultFace_) {
    // The font could not be made: lines measure in the stand-in for the system font.
    defaultFont_ = kivDefaultFont();
    defaultFace_ = asFont(defaultFont_)->face();
  }
  if (defaultFace_) metrics_ = defaultFace_->metrics();
  // The first line starts one pixel below the region's top.
  startLine(topOfRegion() + 1);
  // A region with no width on its first line takes no text at all.
  if (left_ >= right_) full_ = true;
}

// --- fonts ---------------------------------------------------------------------------------

void RichTextFlow::selectFont(const RichTextState& state) {
  // A state without a name matches only the nameless entry, so one default font serves every size
  // and style.
  const auto matches = [&](const Font& f) {
    // Without a name every size and style is the one default font.
    if (state.fontName.isNil()) return f.name.isNil();
    return sameName(f.name, state.fontName) && f.size == state.size && f.style == state.style;
  };
  // The font in use is checked first, which is the common case for consecutive pieces.
  if (!fonts_.empty() && matches(fonts_[font_])) return;
  auto found = std::find_if(fonts_.begin(), fonts_.end(), matches);
  if (found == fonts_.end()) {
    Font f;
    f.name = state.fontName;
    f.size = state.size;
    f.style = state.style;
    if (state.fontName.isNil()) {
      // A nameless state gets the system default font: the layout's default font itself when it
      // has no name, otherwise a new default font value.
      f.value = fontName(defaultFont_).isNil() ? defaultFont_ : kivDefaultFont();
    } else {
      f.value = kivFont(state.fontName, state.size, state.style);
    }
    // A face that cannot be made measures with the default face, but the entry keeps its requested
    // font value.
    f.face = asFont(f.value)->face();
    if (!f.face) f.face = defaultFace_;
    fonts_.push_back(std::move(f));
    found = fonts_.end() - 1;
  }
  // font_ indexes fonts_, which finish() lists in the same order, so it is also each run's font
  // index in the result.
  font_ = std::size_t(found - fonts_.begin());
  if (fonts_[font_].face) metrics_ = fonts_[font_].face->metrics();
}

// Before any font is selected, the default face measures; with no face at all, every width is 0.
int RichTextFlow::measure(std::string_view text) {
  gfx::FontFace* face = fonts_.empty() ? defaultFace_ : fonts_[font_].face;
  return face ? face->textWidth(text) : 0;
}

// --- pieces --------------------------------------------------------------------------------

void RichTextFlow::piece(const RichTextPiece& p) {
  if (full_) return;
  // An empty piece only ends the pending run, and it does so only when its end is something other
  // than a space.
  if (p.text.empty()) {
    if (p.end != PieceEnd::space) placePending();
    return;
  }
  // Pending words share one state: only a brace or a control word, which places them first,
  // changes it.
  selectFont(*p.state);
  std::string_view text = p.text;
  std::size_t source = p.source;
  // Each pass either places the text and returns, or breaks the line and tries the rest again.
  for (;;) {
    const int width = measure(text);
    // A lone mark after a blank may hang past the edge rather than start a line.
    const bool hangs = text.size() == 1 && isPunctuationMark(text[0]) && p.spaceFollows;
    // It fits when the line, the pending run and the word together stay within right_: with x_ 60,
    // pending 20, width 25 and right_ 100, the total is 105, so it does not fit.
    if (x_ + pendingWidth_ + width <= right_ || hangs) {
      addPending(text, width, source, p);
      if (p.end != PieceEnd::space) placePending();
      return;
    }
    // Pending words stay on the current line and the word moves to the next.
    if (!pending_.empty()) {
      placePending();
      breakLine(false);
    } else if (page_.runs.size() > lineFirstRun_) {
      breakLine(false);
    } else {
      // A word wider than the line: as many characters as surely fit, the rest on the next.
      const int widest = std::max(1, metrics_.maxCharWidth);
      const std::size_t n = std::clamp<std::size_t>(std::size_t(std::max(1, (right_ - left_) / widest)), 1, text.size());
      // placeRun reads the pending colours, so they are set here from this piece even though
      // nothing is pending.
      pendingColour_ = p.state->textColour;
      pendingBackground_ = p.state->backgroundColour;
      pendingJustification_ = p.state->justification;
      pendingHot_ = p.hot;
      placeRun(std::string(text.substr(0, n)), measure(text.substr(0, n)), source);
      text.remove_prefix(n);
      source += n;
      breakLine(false);
      if (text.empty()) return;
    }
    if (full_) return;
    // A blank never begins a line that wrapping started.
    if (isBlankText(text)) return;
  }
}

// Colours, justification and hotness come from the first piece only.
void RichTextFlow::addPending(std::string_view text, int width, std::size_t source, const RichTextPiece& p) {
  if (pending_.empty()) {
    pendingSource_ = source;
    pendingColour_ = p.state->textColour;
    pendingBackground_ = p.state->backgroundColour;
    pendingJustification_ = p.state->justification;
    pendingHot_ = p.hot;
  }
  pending_.append(text);
  pendingWidth_ += width;
}

void RichTextFlow::placePending() {
  if (pending_.empty()) return;
  placeRun(std::move(pending_), pendingWidth_, pendingSource_);
  pending_.clear();
  pendingWidth_ = 0;
}

// y is the line's top for now; finishLine moves each run down to the shared baseline.
void RichTextFlow::placeRun(std::string text, int width, std::size_t source) {
  Run run;
  run.x = x_;
  run.y = top_;
  run.font = KIVINT(font_);
  run.colour = pendingColour_;
  run.background = pendingBackground_;
  run.width = width;
  run.height = metrics_.height;
  run.baseline = metrics_.ascent + metrics_.externalLeading;
  // The first hot run while no span is open fixes the target, and later hot runs reuse it while
  // spanOpen_ stays set. Each hot entry records its run's index on the page.
  if (pendingHot_) {
    if (!spanOpen_) {
      spanTarget_ = hotTarget(source, text);
      spanOpen_ = true;
    }
    page_.hot.push_back({spanTarget_, page_.runs.size()});
  }
  run.text = std::move(text);
  x_ += width;
  lineHeight_ = std::max(lineHeight_, run.height);
  lineBaseline_ = std::max(lineBaseline_, run.baseline);
  // A line is justified as its last placed run asks.
  lineJustification_ = pendingJustification_;
  page_.runs.push_back(std::move(run));
}

// The link's text as written: from where its first run starts to the group's end or the next
// control word.
Value RichTextFlow::hotTarget(std::size_t source, const std::string& runText) {
  const std::size_t start = std::min(source, source_.size());
  const std::size_t end = source_.find_first_of("}\\", start);
  if (end == std::string_view::npos) {
    kivError("Cannot delimit hot text");
    return makeString(runText);
  }
  return makeString(source_.substr(start, end - start));
}

// --- lines and pages -----------------------------------------------------------------------

int RichTextFlow::topOfRegion() const { return std::clamp<KIVINT>(region_.top, -kFarthest, kFarthest); }
// Clamping keeps later sums, such as a top plus a height, from overflowing.
int RichTextFlow::bottomOfRegion() const { return std::clamp<KIVINT>(region_.bottom, -kFarthest, kFarthest); }

// Rectangle regions give every line the same edges.
void RichTextFlow::computeBounds(int top, int bottom) {
  if (!region_.isPolygon()) {
    left_ = region_.left;
    right_ = region_.right;
    return;
  }
  // The first columns, from each side, where the whole row lies inside the shape.
  const auto inside = [&](int x) { return region_.containsPoint(x, top + 1) && region_.containsPoint(x, bottom - 1); };
  // When no column qualifies, left_ stays at or past right_, which callers take as no room.
  left_ = region_.right;
  right_ = region_.left;
  for (int x = region_.left; x < region_.right; ++x) {
    if (inside(x)) {
      left_ = x;
      break;
    }
  }
  for (int x = region_.right; x > left_; --x) {
    if (inside(x)) {
      right_ = x;
      break;
    }
  }
}

// The bounds use the current font's height, so a taller font later on the line is not re-checked
// against the shape.
void RichTextFlow::startLine(int top) {
  top_ = top;
  computeBounds(top, top + metrics_.height);
  x_ = left_;
  lineHeight_ = 0;
  lineBaseline_ = 0;
  lineFirstRun_ = page_.runs.size();
}

// Extra room shifts the runs: 200 wide with 150 used moves them 25 when centred or 50 when
// right-aligned. A run with baseline 10 on a line with baseline 14 moves down 4.
void RichTextFlow::finishLine() {
  const bool empty = page_.runs.size() == lineFirstRun_;
  if (!empty) {
    int used = 0;
    for (std::size_t i = lineFirstRun_; i < page_.runs.size(); ++i) used += page_.runs[i].width;
    const int spare = right_ - left_ - used;
    const int shift = lineJustification_ == 1 ? spare / 2 : lineJustification_ == 2 ? spare : 0;
    // Runs of different sizes share the line's baseline.
    for (std::size_t i = lineFirstRun_; i < page_.runs.size(); ++i) {
      Run& run = page_.runs[i];
      run.x += shift;
      run.y += lineBaseline_ - run.baseline;
    }
  }
  // An empty line, such as a blank paragraph, advances by the default face's height.
  const int height = empty ? (defaultFace_ ? defaultFace_->metrics().height : metrics_.height) : lineHeight_;
  // The sum is done in 64 bits before clamping, so a large spacing cannot wrap around.
  nextTop_ = int(std::clamp<std::int64_t>(std::int64_t(top_) + lineSpacing_ + height, -kFarthest, kFarthest));
}

// With a next top of 90, height 12 and bottom 100, 102 reaches the bottom, so a new page begins.
void RichTextFlow::breakLine(bool keepLastRun) {
  finishLine();
  computeBounds(nextTop_, nextTop_ + metrics_.height);
  if (nextTop_ + metrics_.height >= bottomOfRegion() || left_ >= right_) {
    newPage(keepLastRun);
  } else {
    startLine(nextTop_);
  }
}

// Only the last run moves, with its hot entry when that entry points at it; the hot entry's run
// index becomes 0 on the new page.
void RichTextFlow::newPage(bool keepLastRun) {
  Run kept;
  Hot keptHot;
  bool moved = false, movedHot = false;
  // A kept paragraph goes to the new page with the line that starts it.
  if (keepLastRun && !page_.runs.empty()) {
    kept = std::move(page_.runs.back());
    page_.runs.pop_back();
    moved = true;
    if (!page_.hot.empty() && page_.hot.back().run == page_.runs.size()) {
      keptHot = std::move(page_.hot.back());
      page_.hot.pop_back();
      movedHot = true;
    }
  }
  pages_.push_back(std::move(page_));
  page_ = Page{};
  int top = topOfRegion() + 1;
  if (moved) {
    kept.y = top;
    if (movedHot) {
      keptHot.run = 0;
      page_.hot.push_back(std::move(keptHot));
    }
    // The line after the kept run starts below it, with the line spacing added.
    top += kept.height + lineSpacing_;
    page_.runs.push_back(std::move(kept));
  }
  startLine(top);
  // A shape with no room on its first line has no room at all.
  if (left_ >= right_) full_ = true;
}

// keep_ applies to one paragraph end only.
void RichTextFlow::paragraph() {
  if (full_) return;
  placePending();
  breakLine(keep_);
  keep_ = false;
}

// Any open line is finished without a keep, and the next text starts the new page.
void RichTextFlow::page() {
  if (full_) return;
  placePending();
  finishLine();
  newPage(false);
}

// --- the result ----------------------------------------------------------------------------

Value RichTextFlow::finish() {
  // When full, pending text is not placed.
  if (!full_) {
    placePending();
    finishLine();
  }
  // The current page is always added, so a layout has at least one page.
  pages_.push_back(std::move(page_));
  page_ = Page{};

  // The capacity is at least 1 even when there are no fonts.
  Value fonts = makeList(KIVINT(std::max<std::size_t>(fonts_.size(), 1)));
  for (const Font& f : fonts_) asList(fonts)->append(f.value);

  Value pages = makeList(KIVINT(pages_.size()));
  for (Page& page : pages_) {
    Value runs = makeList(KIVINT(std::max<std::size_t>(page.runs.size(), 1)));
    for (Run& run : page.runs) {
      // The appends give each run's fields in this order; drawRuns reads them through the kRun
      // indices.
      Value r = makeList(kRunFieldCount);
      kivList* l = asList(r);
      l->append(makeInt(run.x));
      l->append(makeInt(run.y));
      l->append(makeString(run.text));
      l->append(makeInt(run.font));
      l->append(makeInt(run.colour));
      l->append(makeInt(run.background));
      l->append(makeInt(run.width));
      l->append(makeInt(run.height));
      l->append(makeInt(run.baseline));
      asList(runs)->append(r);
    }
    // A page without hot runs gets nil. Each entry pairs a run's final rectangle, after
    // justification, with its target.
    Value hot;
    if (!page.hot.empty()) {
      hot = makeList(KIVINT(page.hot.size()));
      for (Hot& h : page.hot) {
        const Run& run = page.runs[h.run];
        Value entry = makeList(2);
        asList(entry)->append(makeRectangle(run.x, run.y, run.x + run.width, run.y + run.height));
        asList(entry)->append(h.target);
        asList(hot)->append(entry);
      }
    }
    Value p = makeList(2);
    asList(p)->append(runs);
    asList(p)->append(hot);
    asList(pages)->append(p);
  }
  pages_.clear();
  // The layout's size is the region's right and bottom.
  return makeTextLayout(region_.right, region_.bottom, fonts, pages);
}
