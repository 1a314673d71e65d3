// A laid-out rich text (code 17): the right and bottom edges of the region it was laid out in,
// the fonts its runs use and its pages. Each page is a list of two: the runs and the hot list
// (nil when the page has no hot text). A run is a list of nine values, a hot entry a list of
// a rectangle and a target string; the accessors below name the positions.
//
// The lists are ordinary values so that the application can read and rewrite them (the article
// screens replace hot targets with link codes) and the binary encoding can carry them.
#pragma once

#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

// Positions in a run.
enum RichTextRunField : KIVINT {
  kRunX = 0,
  kRunY = 1,
  kRunText = 2,
  kRunFont = 3,
  kRunColour = 4,
  kRunBackground = 5,  // -1: transparent
  kRunWidth = 6,
  kRunHeight = 7,
  kRunBaseline = 8,    // the font's ascent plus external leading
  kRunFieldCount = 9,
};

// Positions in a page and in a hot entry.
constexpr KIVINT kPageRuns = 0;
constexpr KIVINT kPageHotList = 1;
constexpr KIVINT kHotRect = 0;
constexpr KIVINT kHotTarget = 1;

class kivTextLayout final : public kivVisualObject {
 public:
  kivTextLayout(KIVINT right, KIVINT bottom, const Value& fonts, const Value& pages)
      : right_(right), bottom_(bottom), fonts_(fonts), pages_(pages) {}

  KIVINT right() const { return right_; }
  KIVINT bottom() const { return bottom_; }
  const Value& fonts() const { return fonts_; }
  const Value& pages() const { return pages_; }

  // The geometry operations answer the region's right and bottom edges.
  KIVINT width() const override { return right_; }
  KIVINT height() const override { return bottom_; }

  KIVINT pageCount() const;
  // The runs and the hot list of page n; nil when there is no such page (or no hot text).
  Value runs(KIVINT page) const;
  Value hotList(KIVINT page) const;
  // The target of the hot entry of page n under (x, y), in region coordinates; nil if none.
  Value hotTargetAt(KIVINT page, KIVINT x, KIVINT y) const;

 private:
  KIVINT right_;
  KIVINT bottom_;
  Value fonts_;
  Value pages_;
};

Value makeTextLayout(KIVINT right, KIVINT bottom, const Value& fonts, const Value& pages);
inline kivTextLayout* asTextLayout(const Value& v) {
  return v.type() == KIV_RICHTEXT_TYPE ? dynamic_cast<kivTextLayout*>(v.object()) : nullptr;
}

// Makes laid-out texts the values the binary encoding rebuilds.
struct ValueFactories;
void installRichTextValues(ValueFactories& factories);
