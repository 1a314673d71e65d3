/*
 * Helpers for the forms layer: flushing drawn areas to the screen, a form-then-application
 * resource lookup, and readings of property values as images, flags and region boxes. Each gives
 * nil, false or an empty box, or does nothing, when its input or the runtime is missing.
 */
#include "framework/forms/FormSupport.h"

#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/FormProtocol.h"
#include "framework/runtime/Resources.h"

namespace forms {

DrawingContext* drawing() { return screenDrawing(); }

void flushRelative(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  DrawingContext* dc = drawing();
  // With origin (10, 20), x 5 and y 5 flush at screen (15, 25). A zero or negative size flushes
  // nothing.
  if (!dc || w <= 0 || h <= 0) return;
  const gfx::Point origin = dc->origin();
  dc->flush(origin.x + x, origin.y + y, w, h);
}

void flushScreen() {
  if (DrawingContext* dc = drawing()) dc->flush(0, 0, dc->mediaWidth(), dc->mediaHeight());
}

Value findResourceQuietly(std::string_view name) {
  kivApplication* app = theApplication();
  if (!app) return kivNil;
  Value key = makeString(name);
  Value result;
  if (kivFormProtocol* form = asForm(app->currentForm)) result = form->lookupResource(key);
  // The application's table is asked only when the form gives nil, so a form's own resource hides
  // an application resource of the same name.
  if (result.isNil()) {
    if (kivTableObject* resources = asTable(app->resources)) result = resources->get(key);
  }
  return resolve(result);
}

Value imageOf(const Value& value) {
  if (value.isNil()) return kivNil;
  if (value.type() == KIV_IMAGE_TYPE) return value;
  return loadImage(value);
}

bool flagValue(const Value& v) {
  switch (v.type()) {
    case KIV_BOOLEAN_TYPE:
    case KIV_INT_TYPE:
    case KIV_STRING_TYPE:
      return isTrue(v);
    default:
      return false;
  }
}

gfx::IntRect regionBox(const Value& region) {
  const kivRegion* r = asRegion(region);
  if (!r) return {};
  return gfx::IntRect::fromEdges(r->left, r->top, r->right, r->bottom);
}

}  // namespace forms
