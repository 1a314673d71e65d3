#include "framework/graphics/text/FontFace.h"

#include <algorithm>
#include <cmath>

#include "platform/core/text/Windows1252.h"
#include "framework/graphics/text/FreeTypeLibrary.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace gfx {

FontFace::FontFace(std::shared_ptr<FreeTypeLibrary> library,
                   std::shared_ptr<const std::vector<std::uint8_t>> file, FT_FaceRec_* face,
                   const FontRequest& request)
    : library_(std::move(library)), file_(std::move(file)), face_(face), request_(request) {
  request_.emPixels = std::max(1, request.emPixels);
  FT_Set_Pixel_Sizes(face_, 0, FT_UInt(request_.emPixels));
  // When the family has no bold or italic face, the outline is thickened or slanted, as the
  // system does for such families.
  emboldenSynthetic_ = request.bold && !(face_->style_flags & FT_STYLE_FLAG_BOLD);
  slantSynthetic_ = request.italic && !(face_->style_flags & FT_STYLE_FLAG_ITALIC);
  computeMetrics();
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(face_);
}

std::string FontFace::familyName() const {
  return face_->family_name ? face_->family_name : "";
}

std::string FontFace::styleName() const {
  return face_->style_name ? face_->style_name : "";
}

void FontFace::computeMetrics() {
  const int em = request_.emPixels;
  const double scale = double(em) / std::max<FT_UShort>(face_->units_per_EM, 1);
  const auto px = [scale](double units) { return int(std::lround(units * scale)); };
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  FontMetrics& m = metrics_;

  // The system takes the cell from the Windows ascent and descent of the OS/2 table.
  const bool hasWin = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
  if (hasWin) {
    // The cell is rounded as a whole and the descent on its own; the ascent is the rest, so
    // a 16-pixel Arial gets the 18-pixel cell and 15-pixel ascent the system gives it.
    m.descent = px(os2->usWinDescent);
    m.ascent = px(double(os2->usWinAscent) + os2->usWinDescent) - m.descent;
  } else {
    m.ascent = int(std::ceil(face_->size->metrics.ascender / 64.0));
    m.descent = int(std::ceil(-face_->size->metrics.descender / 64.0));
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - em);
  if (hasWin && hhea) {
    const int gap = hhea->Line_Gap - ((os2->usWinAscent + os2->usWinDescent) -
                                      (hhea->Ascender - hhea->Descender));
    m.externalLeading = std::max(0, px(gap));
  }
  m.maxCharWidth = hhea ? px(hhea->advance_Width_Max) : int(face_->size->metrics.max_advance >> 6);
  m.averageCharWidth = os2 && os2->version != 0xFFFF ? px(os2->xAvgCharWidth) : glyph('x').advance;
  m.overhang = 0;

  underlineThickness_ = std::max(1, px(face_->underline_thickness));
  underlineOffset_ = std::max(1, px(-face_->underline_position) - underlineThickness_ / 2);
}

const Glyph& FontFace::glyph(std::uint8_t byte) {
  auto& slot = glyphs_[byte];
  if (!slot) slot = rasterise(byte);
  return *slot;
}

Glyph FontFace::rasterise(std::uint8_t byte) {
  Glyph g;
  // Control characters take no room: line breaks and tabs are the layout's business.
  if (byte < 0x20 || byte == 0x7F) return g;
  const FT_UInt index = FT_Get_Char_Index(face_, platform::windows1252ToUnicode(byte));
  if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
  FT_GlyphSlot slot = face_->glyph;
  if (slantSynthetic_) FT_GlyphSlot_Oblique(slot);
  if (emboldenSynthetic_) FT_GlyphSlot_Embolden(slot);
  g.advance = int((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bitmap = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bitmap.width);
  g.height = int(bitmap.rows);
  g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
  for (int y = 0; y < g.height; ++y) {
    const std::uint8_t* src = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    std::copy_n(src, g.width, g.coverage.data() + std::size_t(y) * std::size_t(g.width));
  }
  return g;
}

int FontFace::textWidth(std::string_view text) {
  int width = 0;
  for (const char c : text) width += advance(std::uint8_t(c));
  return width;
}

}  // namespace gfx
