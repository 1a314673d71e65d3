#include "framework/graphics/text/RichTextView.h"

#include <algorithm>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

bool RichTextView::setParameters(const Value& table) {
  const kivTableObject* t = asTable(resolve(table));
  if (!t) {
    kivError("Text Layout Parameters must be a table");
    return false;
  }
  const auto entry = [t](const char* key) { return resolve(t->get(key)); };
  const auto missing = [](const char* key) {
    kivError(std::string("Text Layout Parameters need \"") + key + "\"");
    return false;
  };
  const Value format = entry("Format Region");
  const kivRegion* shown = asRegion(entry("Region"));
  const Value font = entry("Font");
  if (!asRegion(format)) return missing("Format Region");
  if (!shown) return missing("Region");
  if (!asFont(font)) return missing("Font");
  formatRegion_ = format;
  region_ = gfx::IntRect::fromEdges(shown->left, shown->top, shown->right, shown->bottom);
  font_ = font;
  const auto integer = [&](const char* key, KIVINT fallback) {
    const Value v = entry(key);
    return v.is(KIV_INT_TYPE) ? v.asInt() : fallback;
  };
  lineSpacing_ = integer("Line Spacing", 0);
  foreground_ = integer("Foreground Color", 1);
  hotColour_ = integer("Hot Color", 1);
  const MarkColours standard;
  markColours_.paint[std::size_t(MarkLayer::found)] = integer("Mark Color", standard.paint[0]);
  markColours_.paint[std::size_t(MarkLayer::current)] = integer("Current Mark Color", standard.paint[1]);
  markColours_.paint[std::size_t(MarkLayer::spoken)] = integer("Spoken Mark Color", standard.paint[2]);
  markColours_.letters = integer("Mark Text Color", standard.letters);
  gfx::FontFace* face = asFont(font_)->face();
  lineHeight_ = (face ? face->metrics().height : 0) + lineSpacing_;
  return true;
}

void RichTextView::setText(const Value& text) {
  layout_ = kivNil;
  marks_.index(kivNil);
  lines_.clear();
  scroll_ = maxScroll_ = 0;
  if (formatRegion_.isNil()) return;
  const bool empty = stringView(text).empty() && text.type() != KIV_BUFFER_TYPE;
  RichTextLayoutRequest request;
  request.region = formatRegion_;
  request.font = font_;
  request.lineSpacing = lineSpacing_;
  request.textColour = foreground_;
  request.backgroundColour = -1;
  request.hotColour = hotColour_;
  layout_ = layoutRichText(empty ? makeString("   ") : text, request);
  marks_.index(empty ? kivNil : layout_);
  const kivTextLayout* layout = asTextLayout(layout_);
  const kivList* runs = layout ? asList(layout->runs(0)) : nullptr;
  if (!runs || runs->elementKind() != KIV_VALUE_ELEMENTS) return;

  // A line begins wherever a run starts lower than the one before it. Empty lines have no runs;
  // they get positions of their own, a line's height apart, so that every scroll step moves
  // the text by about one line and a page step never jumps over text.
  KIVINT lastY = 0, contentBottom = 0;
  for (KIVINT i = 0; i < runs->count(); ++i) {
    const Value* run = asList(runs->elements()[i])->elements();
    const KIVINT y = run[kRunY].asInt();
    if (lines_.empty() || y > lastY) {
      if (!lines_.empty() && lineHeight_ > 0) {
        for (KIVINT blank = lines_.back().y + lineHeight_; blank + lineHeight_ / 2 < y; blank += lineHeight_)
          lines_.push_back({i, blank, blank + lineHeight_ - lineSpacing_});
      }
      lines_.push_back({i, y, y});
    }
    lastY = std::max(lastY, y);
    lines_.back().bottom = std::max(lines_.back().bottom, y + run[kRunHeight].asInt());
    contentBottom = std::max(contentBottom, y + run[kRunHeight].asInt());
  }
  // The last screenful: the first line from which the rest of the text fits in the region.
  if (!lines_.empty()) {
    const KIVINT visible = region_.bottom() - lines_.front().y;
    const KIVINT content = contentBottom - lines_.front().y;
    KIVINT v = 0;
    while (v + 1 < KIVINT(lines_.size()) && content - offsetOf(v) > visible) ++v;
    maxScroll_ = v;
  }
}

KIVINT RichTextView::pageLines() const {
  // One line of the last page stays in view, so the reader keeps their place.
  return lineHeight_ > 0 ? std::max<KIVINT>(1, region_.height / lineHeight_ - 1) : 1;
}

void RichTextView::setScroll(KIVINT line) { scroll_ = std::clamp<KIVINT>(line, 0, maxScroll_); }

KIVINT RichTextView::offsetOf(KIVINT line) const {
  if (lines_.empty()) return 0;
  line = std::clamp<KIVINT>(line, 0, KIVINT(lines_.size()) - 1);
  return lines_[std::size_t(line)].y - lines_.front().y;
}

void RichTextView::draw(DrawingContext& surface, const Value& background) {
  const gfx::IntRect& r = region_;
  if (asImage(background)) surface.drawImage(background, r.x, r.y, r.x, r.y, r.width, r.height);
  if (!lines_.empty()) {
    const KIVINT offset = offsetOf(scroll_);
    // What covers the bottom of the region (a find bar) hides the lines under it.
    const KIVINT shownBottom = std::max<KIVINT>(r.y, r.bottom() - coveredBottom_);
    int bottom = shownBottom;
    // Up to the last line that fits whole, when the first does.
    for (std::size_t i = std::size_t(scroll_); i < lines_.size() && lines_[i].bottom - offset <= shownBottom; ++i)
      bottom = lines_[i].bottom - offset;
    if (lines_[std::size_t(scroll_)].bottom - offset > shownBottom) bottom = shownBottom;
    surface.setClip(r.x, r.y, r.width, bottom - r.y);
    drawRuns(surface, layout_, 0, 0, -offset, false, lines_[std::size_t(scroll_)].run);
    marks_.draw(surface, 0, -offset, lines_[std::size_t(scroll_)].y, bottom + offset, markColours_);
    surface.resetClip();
  }
  const gfx::Point origin = surface.origin();
  surface.flushRect(origin.x + r.x, origin.y + r.y, r.width, r.height);
}

Value RichTextView::hotTargetAt(KIVINT x, KIVINT y) const {
  const kivTextLayout* layout = asTextLayout(layout_);
  if (!layout || !region_.contains(x, y)) return kivNil;
  return layout->hotTargetAt(0, x, y + offsetOf(scroll_));
}

bool RichTextView::reveal(std::size_t offset) {
  const KIVINT top = marks_.topOf(offset);
  if (top < 0 || lines_.empty()) return false;
  // The line of that top, and how many lines fit above what covers the region's bottom.
  KIVINT line = 0;
  while (line + 1 < KIVINT(lines_.size()) && lines_[std::size_t(line + 1)].y <= top) ++line;
  const KIVINT shown = lineHeight_ > 0 ? std::max<KIVINT>(1, (region_.height - coveredBottom_) / lineHeight_) : 1;
  const KIVINT before = scroll_;
  if (line < scroll_) {
    setScroll(line);
  } else if (line >= scroll_ + shown) {
    // Brought up to a third of the view, so the words after it show too.
    setScroll(line - std::max<KIVINT>(0, shown / 3));
  }
  return scroll_ != before;
}

std::size_t RichTextView::firstShownOffset() const {
  if (lines_.empty()) return 0;
  return marks_.offsetAtOrBelow(lines_[std::size_t(scroll_)].y);
}
