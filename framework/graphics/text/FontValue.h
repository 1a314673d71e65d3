// Font values (code 16): a typeface name, a size in points and a style. The face behind a value
// is made the first time it is selected, and each value has its own.
#pragma once

#include <memory>

#include "framework/graphics/text/FontFace.h"
#include "framework/object/Value.h"

class kivFontObject final : public kivObject {
 public:
  static constexpr KIVINT kItalic = 1;
  static constexpr KIVINT kBold = 2;
  static constexpr KIVINT kUnderline = 4;

  kivFontObject(const Value& name, KIVINT size, KIVINT style, bool custom);

  const Value& name() const { return name_; }
  KIVINT size() const { return size_; }
  KIVINT style() const { return style_; }
  bool isCustom() const { return custom_; }

  // The face at the current device's resolution, made on first use; reports "Cannot find font: ..." and gives null when the
  // typeface cannot be provided, and tries again at the next use.
  gfx::FontFace* face();
  bool hasFace() const { return face_ != nullptr; }

  // "(font \"Arial\" 8 2)", or "(font ANSI_VAR_FONT)" for the default font.
  Value print(KIVINT type, bool quoted) const override;

 private:
  Value name_;
  KIVINT size_ = 0;
  KIVINT style_ = 0;
  bool custom_ = false;
  std::shared_ptr<gfx::FontFace> face_;
  // The face at a printer's resolution, made while drawing goes to a print job's pages.
  std::shared_ptr<gfx::FontFace> deviceFace_;
  int deviceFaceDpi_ = 0;
};

// A custom font: `name` is a string.
Value kivFont(const Value& name, KIVINT size, KIVINT style);
// The default font: no name, size 0, style 0, the stand-in for the system's variable-pitch font.
Value kivDefaultFont();

inline kivFontObject* asFont(const Value& v) {
  return v.type() == KIV_FONT_TYPE ? v.as<kivFontObject>() : nullptr;
}
// The accessors the rich-text layout compares fonts with; nil, 0 and 0 for other values.
Value fontName(const Value& font);
KIVINT fontSize(const Value& font);
KIVINT fontStyle(const Value& font);
