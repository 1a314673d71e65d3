/*
 * Implements font values: each keeps its typeface name, point size, style bits and whether it is
 * custom, and makes its face through the shared FontLibrary only when face() is first asked for.
 * The screen face and a face at another device resolution are cached apart, so drawing to a
 * printer's pages leaves the screen face in place. The free functions wrap new objects as font
 * values and read their fields back, giving nil or 0 for values that are not fonts.
 */
#include "framework/graphics/text/FontValue.h"

#include <string>

#include "framework/graphics/text/FontLibrary.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

kivFontObject::kivFontObject(const Value& name, KIVINT size, KIVINT style, bool custom)
    : name_(name), size_(size), style_(style), custom_(custom) {}

// Which cache answers depends on FontLibrary::deviceDpi(): at 96 the screen face, otherwise the
// device face, but only if it was made at that same resolution.
gfx::FontFace* kivFontObject::face() {
  const int dpi = gfx::FontLibrary::deviceDpi();
  const bool screen = dpi == gfx::FontLibrary::kScreenDpi;
  if (screen && face_) return face_.get();
  if (!screen && deviceFace_ && deviceFaceDpi_ == dpi) return deviceFace_.get();
  gfx::FontRequest request;
  // Points become pixels at the device's resolution: 8 points at 96 dpi is 768 / -72 = -10 after
  // truncation toward zero, negated to 10; at 300 dpi it is 33.
  if (custom_) {
    request.name = std::string(stringView(name_));
    // A negative height asks for the character height: the size is in points.
    request.emPixels = -gfx::FontLibrary::heightForPoints(size_, dpi);
    request.bold = (style_ & kBold) != 0;
    request.italic = (style_ & kItalic) != 0;
    request.underline = (style_ & kUnderline) != 0;
  } else {
    request.name = gfx::FontLibrary::kDefaultFamily;
    // Multiplying before dividing keeps the precision: at 300 dpi, 11 * 300 / 96 = 3300 / 96 = 34.
    request.emPixels = gfx::FontLibrary::kDefaultEmPixels * dpi / gfx::FontLibrary::kScreenDpi;
  }
  auto opened = gfx::FontLibrary::shared().open(request);
  // Nothing is cached on failure, so the next call asks the library again.
  if (!opened.ok()) {
    kivError("Cannot find font: " + std::string(stringView(name_)) + " of size " +
             std::to_string(size_) + " with style " + std::to_string(style_));
    return nullptr;
  }
  // A printer face replaces only the previous printer face, and its dpi is recorded for the check
  // above.
  if (!screen) {
    deviceFace_ = std::move(opened).value();
    deviceFaceDpi_ = dpi;
    return deviceFace_.get();
  }
  face_ = std::move(opened).value();
  return face_.get();
}

Value kivFontObject::print(KIVINT, bool) const {
  if (!custom_) return makeString("(font ANSI_VAR_FONT)");
  return makeString("(font " + quotedText(stringView(name_)) + " " + std::to_string(size_) + " " +
                    std::to_string(style_) + ")");
}

Value kivFont(const Value& name, KIVINT size, KIVINT style) {
  return Value::wrap(KIV_FONT_TYPE, new kivFontObject(name, size, style, true));
}

Value kivDefaultFont() {
  return Value::wrap(KIV_FONT_TYPE, new kivFontObject(kivNil, 0, 0, false));
}

Value fontName(const Value& font) {
  const kivFontObject* f = asFont(font);
  return f ? f->name() : kivNil;
}

KIVINT fontSize(const Value& font) {
  const kivFontObject* f = asFont(font);
  return f ? f->size() : 0;
}

KIVINT fontStyle(const Value& font) {
  const kivFontObject* f = asFont(font);
  return f ? f->style() : 0;
}
