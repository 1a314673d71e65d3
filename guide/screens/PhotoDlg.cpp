/*
 * Loads the photograph named in the open data and lays out its escaped caption in the scrolled
 * text view. Each redraw paints in a fixed order: the dialog background, then the photograph at
 * its offsets from the dialog's origin, then the text, and last the background mask clipped to the
 * text region.
 */
#include "guide/screens/PhotoDlg.h"

#include "framework/forms/FormSupport.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "guide/shell/PageText.h"

namespace {

// Any value that is not an integer, nil included, gives the fallback, so a dialog without offset
// settings places the photograph at 0, 0.
KIVINT intOr(const Value& v, KIVINT fallback) { return v.is(KIV_INT_TYPE) ? v.asInt() : fallback; }

}  // namespace

void PhotoDlg::open(const Value& data) {
  // Cleared before anything else, so a photograph from an earlier open does not stay when this one
  // names none or fails to load.
  photo_ = kivNil;
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  Value path = t ? t->get("Photo Path") : kivNil;
  if (isString(path) && !stringView(path).empty()) {
    // A missing photograph is no error: the caption is shown alone.
    Value found = forms::imageOf(forms::findResourceQuietly(stringView(path)));
    // The resource lookup comes first; only when it yields no image and the name is found as a
    // media file is the file loaded from disc.
    if (!asImage(found) && findMediaFile(stringView(path))) found = forms::imageOf(loadImage(path));
    if (asImage(found)) photo_ = found;
  }
  Value credits = t ? t->get("Photo Credits") : kivNil;
  // A nil or non-string credit becomes a single space, so the text view is still handed a
  // non-empty caption to lay out.
  std::string caption = isString(credits) ? pagetext::escapeRichText(stringView(credits)) : std::string(" ");
  drawPhoto();
  showText(lookup("Text Layout Parameters"), caption);
}

void PhotoDlg::drawPhoto() {
  DrawingContext* dc = forms::drawing();
  const kivImageObject* image = asImage(photo_);
  if (!dc || !image) return;
  const KIVINT x = intOr(lookup("Photo Offset X"), 0);
  const KIVINT y = intOr(lookup("Photo Offset Y"), 0);
  gfx::Point previous = dc->setOrigin(originX(), originY());
  dc->drawImage(photo_, x, y, 0, 0, 0, 0);
  dc->setOrigin(previous.x, previous.y);
  forms::flushRelative(x, y, image->width(), image->height());
}

void PhotoDlg::draw() {
  GuideDlg::draw();
  drawPhoto();
  drawText();
}

void PhotoDlg::drawText() {
  ScrolledTextDlg::drawText();
  // The mask frames the caption: it goes over the text after every scroll.
  Value mask = lookupImage("Background Mask");
  DrawingContext* dc = forms::drawing();
  if (!dc || !asImage(mask) || !view_.isLaidOut()) return;
  const gfx::IntRect& r = view_.region();
  gfx::Point previous = dc->setOrigin(originX(), originY());
  dc->setClip(r.x, r.y, r.width, r.height);
  dc->drawImage(mask, 0, 0, 0, 0, 0, 0);
  dc->resetClip();
  dc->setOrigin(previous.x, previous.y);
  forms::flushRelative(r.x, r.y, r.width, r.height);
}

void PhotoDlg::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  Value caption = lookup("Caption Region");
  // The press is tested in dialog coordinates; with no region-typed "Caption Region" nothing is
  // cancelled, and in every case the base dialog still receives the press afterwards.
  if (caption.type() == KIV_REGION_TYPE && !forms::regionBox(caption).contains(x - originX(), y - originY())) {
    cancelDialog();
  }
  GuideDlg::mouseDown(x, y, flags, clicks);
}

