/*
 * Fills the font and image slots of the value factories with the graphics layer's makers and field
 * readers, then adds the rich-text values.
 */
#include "framework/graphics/GraphicsValues.h"

#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"

void installGraphicsValues(ValueFactories& f) {
  f.font.make = [](const Value& name, KIVINT size, KIVINT style) {
    // A nil name gives the default font and ignores size and style.
    return name.isNil() ? kivDefaultFont() : kivFont(name, size, style);
  };
  f.font.fields = [](const Value& font, FontFields* fields) {
    // Field readers return false and leave `fields` untouched for values of other types.
    if (font.type() != KIV_FONT_TYPE) return false;
    fields->name = fontName(font);
    fields->size = fontSize(font);
    fields->style = fontStyle(font);
    return true;
  };
  f.image.fromData = [](const Value& kind, const Value& data) {
    // "jpg" makes a JPEG image; every other kind a device-independent bitmap.
    return makeImageFromBytes(data, stringView(kind) == "jpg" ? "jpg" : "dib");
  };
  f.image.fields = [](const Value& image, ImageFields* fields) {
    kivImageObject* object = asImage(image);
    if (!object) return false;
    fields->kind = kivImageKind(image);
    fields->data = object->data();
    return true;
  };
  installRichTextValues(f);
}
