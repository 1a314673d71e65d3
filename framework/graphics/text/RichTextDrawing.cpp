/*
 * Draws one page of a text layout value. Runs are taken in stored order from firstRun on. The font
 * is changed only when a run's font index differs from the one before, and each run's colours are
 * set unless drawing is plain. Then the run's text is drawn at its offset point. The surface's
 * font and colours are saved first and put back at the end.
 */
#include "framework/graphics/text/RichTextDrawing.h"

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"

namespace {

// A layout read back from a file may hold anything: what is not an integer counts as 0.
KIVINT intAt(const Value* fields, KIVINT i) {
  // Reading a field out of range is avoided only when the run has at least kRunFieldCount fields,
  // which the loop checks first.
  const Value& v = fields[i];
  return v.is(KIV_INT_TYPE) ? v.asInt() : 0;
}

}  // namespace

KIVINT drawRuns(DrawingContext& surface, const Value& layout, KIVINT page, KIVINT dx, KIVINT dy, bool plain,
                KIVINT firstRun) {
  const kivTextLayout* text = asTextLayout(layout);
  if (!text) {
    kivTypeError("drawRuns(txt,KIVINT,KIVINT,KIVINT,KIVINT,KIVINT)", 1);
    return -1;
  }
  const kivList* runs = asList(text->runs(page));
  // A page that is missing or malformed draws nothing and gives -1, with no error reported.
  if (!runs || runs->elementKind() != KIV_VALUE_ELEMENTS) return -1;
  const kivList* fonts = asList(text->fonts());
  // An unusable font list or an out-of-range index selects nil as the font.
  const bool fontsUsable = fonts && fonts->elementKind() == KIV_VALUE_ELEMENTS;

  const gfx::IntRect clip = surface.clip();
  const int originY = surface.origin().y;
  const KIVINT foreground = surface.foreground();
  const KIVINT background = surface.background();
  const Value font = surface.font();

  KIVINT first = -1;
  KIVINT selected = -1;
  // A negative firstRun starts at run 0.
  for (KIVINT i = std::max<KIVINT>(firstRun, 0); i < runs->count(); ++i) {
    const kivList* run = asList(runs->elements()[i]);
    // Malformed runs are skipped, not treated as the end.
    if (!run || run->elementKind() != KIV_VALUE_ELEMENTS || run->count() < kRunFieldCount) continue;
    const Value* fields = run->elements();
    const KIVINT x = intAt(fields, kRunX) + dx;
    const KIVINT y = intAt(fields, kRunY) + dy;
    // The run's top in surface coordinates: with origin y 100, run y 20 and dy 5 it is 125,
    // compared with the clip.
    const KIVINT top = originY + y;
    // Stopping here relies on runs being stored line by line downward.
    if (top >= clip.bottom()) break;
    // The index is recorded once, at the first run whose top reaches the clip's top, even if later
    // runs are drawn too.
    if (top >= clip.top() && first < 0) first = i;
    // A run wholly above the clip would draw nothing.
    if (top + intAt(fields, kRunHeight) <= clip.top()) continue;
    const KIVINT fontIndex = intAt(fields, kRunFont);
    // selected starts at -1, so the first run drawn always sets a font.
    if (fontIndex != selected) {
      selected = fontIndex;
      surface.setFont(fontsUsable && fontIndex >= 0 && fontIndex < fonts->count() ? fonts->elements()[fontIndex]
                                                                                   : kivNil);
    }
    if (!plain) {
      surface.setForeground(intAt(fields, kRunColour));
      surface.setBackgroundColour(intAt(fields, kRunBackground));
    }
    surface.drawText(stringView(fields[kRunText]), x, y, 0, 0, 0, false);
  }
  // The saved state is put back even when no run was drawn.
  surface.setForeground(foreground);
  surface.setBackgroundColour(background);
  surface.setFont(font);
  return first;
}
