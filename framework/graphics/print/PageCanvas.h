// Pages of a print job drawn as vector graphics through cairo into a PDF document. Coordinates
// are printer pixels at the job's resolution; text is set as real text in the font the layout
// measured with, so it can be selected and searched in the document, not pasted as a picture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/graphics/text/TextRenderer.h"
#include "platform/core/Result.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace gfx {

class PageCanvas {
 public:
  // A PDF document at `path`, pages of `widthPoints` by `heightPoints` (1/72 inch), drawn in
  // pixels of `dpi` per inch.
  static platform::Result<std::unique_ptr<PageCanvas>> create(const std::string& path, double widthPoints,
                                                              double heightPoints, int dpi);
  ~PageCanvas();
  PageCanvas(const PageCanvas&) = delete;
  PageCanvas& operator=(const PageCanvas&) = delete;

  int dpi() const { return dpi_; }
  int width() const { return width_; }  // in printer pixels
  int height() const { return height_; }
  IntRect bounds() const { return {0, 0, width_, height_}; }
  int pagesDone() const { return pagesDone_; }
  bool inPage() const { return inPage_; }

  // False when a page is already open or the document has failed.
  bool beginPage();
  bool endPage();
  // Writes the document out; the error names the file and cairo's reason.
  platform::Status finish();

  // The clip, in page coordinates; every drawing call is cut to it.
  const IntRect& clip() const { return clip_; }
  void setClip(const IntRect& rect);
  void resetClip();

  // As TextRenderer does on a surface: `at` is the top left corner of the line's cell.
  IntRect drawLine(FontFace& font, Point at, std::string_view text, const TextStyle& style);
  IntRect drawInBox(FontFace& font, const IntRect& box, std::string_view text, TextAlign align, bool wordBreak,
                    const TextStyle& style);
  void drawPolyline(const Point* points, std::size_t count, Pixel colour, int penWidth);
  void fillRect(const IntRect& rect, Pixel colour);
  void drawRectangle(const IntRect& rect, Pixel pen, int penWidth, Pixel brush);
  // A picture, scaled to `dest`.
  void drawPicture(const Surface& picture, const IntRect& source, const IntRect& dest);

 private:
  PageCanvas(cairo_surface_t* surface, const std::string& path, int width, int height, int dpi);
  void setColour(Pixel colour);
  void applyClip();
  cairo_font_face_t* faceFor(FontFace& font);

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::string path_;
  int width_ = 0;
  int height_ = 0;
  int dpi_ = 0;
  int pagesDone_ = 0;
  bool inPage_ = false;
  IntRect clip_;
  std::map<std::string, cairo_font_face_t*> faces_;
};

}  // namespace gfx
