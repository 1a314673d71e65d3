/*
 * Reads a laid-out text's pages back through elementOf, which answers nil for any missing or
 * malformed element, so accessors can be chained without checks. hotTargetAt scans one page's hot
 * entries for a rectangle holding the point. installRichTextValues gives the value factories
 * makeTextLayout and a field reader.
 */
#include "framework/graphics/text/RichTextLayout.h"

#include "framework/object/List.h"
#include "framework/object/Region.h"
#include "framework/object/ValueFactories.h"

namespace {

// Element i of a list value, or nil: a layout read back from a damaged file may hold anything.
Value elementOf(const Value& list, KIVINT i) {
  const kivList* l = asList(list);
  // Only lists of values are indexed; any other kind, or a negative or too large index, gives nil.
  if (!l || l->elementKind() != KIV_VALUE_ELEMENTS || i < 0 || i >= l->count()) return kivNil;
  return l->elements()[i];
}

}  // namespace

KIVINT kivTextLayout::pageCount() const {
  const kivList* l = asList(pages_);
  return l ? l->count() : 0;
}

// A missing page is nil, so the second lookup also answers nil.
Value kivTextLayout::runs(KIVINT page) const { return elementOf(elementOf(pages_, page), kPageRuns); }

Value kivTextLayout::hotList(KIVINT page) const {
  return elementOf(elementOf(pages_, page), kPageHotList);
}

Value kivTextLayout::hotTargetAt(KIVINT page, KIVINT x, KIVINT y) const {
  const kivList* hot = asList(hotList(page));
  if (!hot || hot->elementKind() != KIV_VALUE_ELEMENTS) return kivNil;
  for (KIVINT i = 0; i < hot->count(); ++i) {
    const Value& entry = hot->elements()[i];
    const kivRegion* r = asRegion(elementOf(entry, kHotRect));
    // Rectangles are half-open, so a point on the right or bottom edge misses; the first matching
    // entry wins.
    if (r && x >= r->left && x < r->right && y >= r->top && y < r->bottom) return elementOf(entry, kHotTarget);
  }
  return kivNil;
}

Value makeTextLayout(KIVINT right, KIVINT bottom, const Value& fonts, const Value& pages) {
  return Value::wrap(KIV_RICHTEXT_TYPE, new kivTextLayout(right, bottom, fonts, pages));
}

void installRichTextValues(ValueFactories& f) {
  f.richText.make = makeTextLayout;
  f.richText.fields = [](const Value& text, RichTextFields* fields) {
    const kivTextLayout* layout = asTextLayout(text);
    // Any other value answers false and leaves the fields untouched.
    if (!layout) return false;
    *fields = {layout->right(), layout->bottom(), layout->fonts(), layout->pages()};
    return true;
  };
}
