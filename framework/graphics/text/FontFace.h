// One font as a drawing surface uses it: a typeface at a pixel size with a style, its metrics
// in the system's terms and its rasterised glyphs, cached by the Windows-1252 byte they draw.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/text/FontLibrary.h"

struct FT_FaceRec_;

namespace gfx {

// The text metrics the system reports for a font, in pixels.
struct FontMetrics {
  int ascent = 0;           // baseline to the top of the cell
  int descent = 0;          // baseline to the bottom of the cell
  int height = 0;           // ascent + descent: the line height of drawn text
  int internalLeading = 0;  // room for accents inside the cell: height - character height
  int externalLeading = 0;  // extra room the designer asks for between lines
  int averageCharWidth = 0;
  int maxCharWidth = 0;
  int overhang = 0;         // extra width of synthesised styles; 0 for outline fonts
};

// An antialiased glyph: coverage 0..255, `left` and `top` from the pen position on the
// baseline to the bitmap's top left corner.
struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  FontFace(std::shared_ptr<FreeTypeLibrary> library,
           std::shared_ptr<const std::vector<std::uint8_t>> file, FT_FaceRec_* face,
           const FontRequest& request);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontRequest& request() const { return request_; }
  const FontMetrics& metrics() const { return metrics_; }
  std::string familyName() const;
  std::string styleName() const;

  const Glyph& glyph(std::uint8_t byte);
  int advance(std::uint8_t byte) { return glyph(byte).advance; }
  // The width of a line of text: the sum of the advances; control characters take none.
  int textWidth(std::string_view text);

  // Where the underline goes: its top, below the baseline, and its thickness.
  int underlineOffset() const { return underlineOffset_; }
  int underlineThickness() const { return underlineThickness_; }

 private:
  void computeMetrics();
  Glyph rasterise(std::uint8_t byte);

  std::shared_ptr<FreeTypeLibrary> library_;
  std::shared_ptr<const std::vector<std::uint8_t>> file_;  // FreeType reads the face from it
  FT_FaceRec_* face_ = nullptr;
  FontRequest request_;
  bool emboldenSynthetic_ = false;
  bool slantSynthetic_ = false;
  FontMetrics metrics_;
  int underlineOffset_ = 0;
  int underlineThickness_ = 1;
  std::array<std::optional<Glyph>, 256> glyphs_;
};

}  // namespace gfx
