/*
 * Writes PDF pages through cairo, which is opened from its shared library on the first create()
 * and bound function by function into CairoApi. create converts the page from points to printer
 * pixels at the given dpi. Every drawing call then works in those pixels, because applyClip resets
 * cairo's matrix to a 72/dpi scale. Drawing does nothing outside beginPage/endPage. finish closes
 * an open page, writes the file and reports its status, and nothing draws after it. Font faces are
 * built once for each file, face index and synthesis choice, and kept until the canvas is
 * destroyed.
 */
#include "framework/graphics/print/PageCanvas.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <vector>

#include "framework/graphics/text/FontLibrary.h"
#include "platform/core/files/SharedLibrary.h"
#include "platform/core/text/Windows1252.h"

namespace gfx {

// The cairo functions the pages are drawn with. cairo (with its PDF writer, pixman and the
// compression libraries under it) is opened on the first create(), that is the first print job,
// not at start; without it create() fails with "Printing is not available: " and the reason.
#define ORVELL_CAIRO_FUNCTIONS(X)                                                                   \
  X(cairo_clip) X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_font_face_destroy)           \
  X(cairo_ft_font_face_create_for_pattern) X(cairo_ft_font_face_set_synthesize)                     \
  X(cairo_get_scaled_font) X(cairo_glyph_free) X(cairo_identity_matrix)                             \
  X(cairo_image_surface_create) X(cairo_image_surface_get_data)                                     \
  X(cairo_image_surface_get_stride) X(cairo_line_to) X(cairo_move_to) X(cairo_paint)                \
  X(cairo_pdf_surface_create) X(cairo_rectangle) X(cairo_reset_clip) X(cairo_restore)               \
  X(cairo_save) X(cairo_scale) X(cairo_scaled_font_text_to_glyphs) X(cairo_set_font_face)           \
  X(cairo_set_font_size) X(cairo_set_line_cap) X(cairo_set_line_width) X(cairo_set_source_rgb)      \
  X(cairo_set_source_surface) X(cairo_show_page) X(cairo_show_text_glyphs) X(cairo_status)          \
  X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy) X(cairo_surface_finish)        \
  X(cairo_surface_flush) X(cairo_surface_mark_dirty) X(cairo_surface_status)                        \
  X(cairo_text_cluster_free) X(cairo_translate)

// The library handle is kept next to the pointers bound from it, so they live as long as this
// structure.
struct CairoApi {
  std::unique_ptr<platform::SharedLibrary> library;
  ORVELL_CAIRO_FUNCTIONS(ORVELL_LIBRARY_POINTER)
};

namespace {

// ORVELL_LIBRARY_BIND is expanded once for each function name, binding into api from library.
platform::Result<std::unique_ptr<CairoApi>> loadCairo() {
  auto opened = platform::SharedLibrary::open("libcairo.so.2");
  if (!opened) return platform::Error{opened.error()};
  auto cairo = std::make_unique<CairoApi>();
  cairo->library = std::move(*opened);
  platform::SharedLibrary& library = *cairo->library;
  CairoApi& api = *cairo;
  ORVELL_CAIRO_FUNCTIONS(ORVELL_LIBRARY_BIND)
  return cairo;
}

// The library once loaded, or why it cannot be; asked from the user-interface thread.
const platform::Result<std::unique_ptr<CairoApi>>& cairo() {
  // A function-local static: the first call loads the library, and later calls get that same
  // result, so a failure is never retried.
  static const platform::Result<std::unique_ptr<CairoApi>> loaded = loadCairo();
  return loaded;
}

// The loaded library; only reached once a canvas exists, which needed it.
const CairoApi& cairoApi() { return **cairo(); }

}  // namespace

platform::Result<std::unique_ptr<PageCanvas>> PageCanvas::create(const std::string& path, double widthPoints,
                                                                 double heightPoints, int dpi) {
  // Zero or negative sizes are refused before the library is even loaded.
  if (dpi <= 0 || widthPoints <= 0 || heightPoints <= 0) return platform::Error{"bad page size for " + path};
  const auto& loaded = cairo();
  if (!loaded) return platform::Error{platform::unavailable("Printing", loaded.error())};
  const CairoApi& c = **loaded;
  cairo_surface_t* surface = c.cairo_pdf_surface_create(path.c_str(), widthPoints, heightPoints);
  // The PDF surface is checked through its status, and the failed surface is destroyed before the
  // reason is returned.
  if (c.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::string reason = c.cairo_status_to_string(c.cairo_surface_status(surface));
    c.cairo_surface_destroy(surface);
    return platform::Error{"cannot write the PDF file " + path + ": " + reason};
  }
  // Points are 1/72 inch, so a 612-point page at 300 dpi is lround(612 × 300 / 72) = 2550 printer
  // pixels wide.
  const int width = int(std::lround(widthPoints * dpi / 72.0));
  const int height = int(std::lround(heightPoints * dpi / 72.0));
  return std::unique_ptr<PageCanvas>(new PageCanvas(surface, path, width, height, dpi));
}

PageCanvas::PageCanvas(cairo_surface_t* surface, const std::string& path, int width, int height, int dpi)
    : surface_(surface), path_(path), width_(width), height_(height), dpi_(dpi) {
  // The cairo context lives for the whole document; the clip starts at the full page.
  cr_ = cairoApi().cairo_create(surface_);
  clip_ = bounds();
}

PageCanvas::~PageCanvas() {
  // The context is destroyed before its surface; every cached font face is released here.
  if (cr_) cairoApi().cairo_destroy(cr_);
  if (surface_) cairoApi().cairo_surface_destroy(surface_);
  for (auto& [key, face] : faces_) cairoApi().cairo_font_face_destroy(face);
}

bool PageCanvas::beginPage() {
  // A second beginPage without endPage is refused, and so is a context already in an error state.
  if (inPage_ || !cr_ || cairoApi().cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
  inPage_ = true;
  // Each page starts with the full-page clip, so a clip set on the previous page does not carry
  // over.
  resetClip();
  return true;
}

bool PageCanvas::endPage() {
  if (!inPage_) return false;
  inPage_ = false;
  cairoApi().cairo_show_page(cr_);
  // The page count rises even when show_page left the context in error; that error is returned
  // instead.
  ++pagesDone_;
  return cairoApi().cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

platform::Status PageCanvas::finish() {
  // surface_ is null only after an earlier finish, so a second call fails.
  if (!surface_) return platform::Error{"the PDF file " + path_ + " is already finished"};
  if (inPage_) endPage();
  // A document with no pages still gets one blank page, so the file is a valid PDF.
  cairoApi().cairo_destroy(cr_);
  // With cr_ null, applyClip and the destructor skip the context.
  cr_ = nullptr;
  // The status is read after finishing, which writes the file, and before the surface is
  // destroyed.
  cairoApi().cairo_surface_finish(surface_);
  const cairo_status_t status = cairoApi().cairo_surface_status(surface_);
  cairoApi().cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (status != CAIRO_STATUS_SUCCESS)
    return platform::Error{"cannot write the PDF file " + path_ + ": " + cairoApi().cairo_status_to_string(status)};
  return {};
}

void PageCanvas::setClip(const IntRect& rect) {
  // Clips only narrow; resetClip is the way back to the full page. For example, a clip of
  // (0,0,100,100) then setClip(50,50,100,100) gives (50,50,50,50).
  clip_ = clip_.intersected(rect);
  applyClip();
}

void PageCanvas::resetClip() {
  clip_ = bounds();
  applyClip();
}

void PageCanvas::applyClip() {
  if (!cr_) return;
  cairoApi().cairo_reset_clip(cr_);
  // Starting from the identity matrix each time keeps the scale from compounding when applyClip is
  // called more than once.
  cairoApi().cairo_identity_matrix(cr_);
  // User units are printer pixels.
  cairoApi().cairo_scale(cr_, 72.0 / dpi_, 72.0 / dpi_);
  cairoApi().cairo_rectangle(cr_, clip_.x, clip_.y, clip_.width, clip_.height);
  cairoApi().cairo_clip(cr_);
}

void PageCanvas::setColour(Pixel colour) {
  // Each 0–255 channel becomes cairo's 0–1 range: 255 gives 1.0, and 128 gives about 0.502.
  cairoApi().cairo_set_source_rgb(cr_, pixelRed(colour) / 255.0, pixelGreen(colour) / 255.0, pixelBlue(colour) / 255.0);
}

// Returns nullptr when the font library cannot resolve the request; drawLine then draws nothing
// past its background.
cairo_font_face_t* PageCanvas::faceFor(FontFace& font) {
  const FontRequest& request = font.request();
  auto resolved = FontLibrary::shared().resolve(request.name, request.bold, request.italic);
  if (!resolved.ok()) return nullptr;
  // Bold or italic is synthesized only when requested and the font's style name does not already
  // carry it. "Oblique" also counts as italic.
  const bool synthBold = request.bold && font.styleName().find("Bold") == std::string::npos;
  const bool synthItalic = request.italic && font.styleName().find("Italic") == std::string::npos &&
                           font.styleName().find("Oblique") == std::string::npos;
  // The key joins the file, the face index and the synthesis flags, so index 0 with both flags
  // synthesized ends in "#0bi". Each distinct key gets its own face.
  const std::string key = resolved->path + "#" + std::to_string(resolved->index) + (synthBold ? "b" : "") +
                          (synthItalic ? "i" : "");
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(resolved->path.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, resolved->index);
  if (synthBold) FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
  cairo_font_face_t* face = cairoApi().cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  if (synthItalic) cairoApi().cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_OBLIQUE);
  faces_[key] = face;
  return face;
}

IntRect PageCanvas::drawLine(FontFace& font, Point at, std::string_view text, const TextStyle& style) {
  if (!inPage_) return {};
  const FontMetrics& m = font.metrics();
  const int width = font.textWidth(text);
  // The returned cell uses the font's own text width and line height, not what cairo measures.
  const IntRect cell{at.x, at.y, width, m.height};
  // The background is filled before the face lookup, so it appears even when the text cannot be
  // set.
  if (style.background) fillRect(cell, *style.background);
  cairo_font_face_t* face = faceFor(font);
  if (!face) return {};
  cairoApi().cairo_set_font_face(cr_, face);
  // The size is given in em pixels, which match cairo's user units here.
  cairoApi().cairo_set_font_size(cr_, font.request().emPixels);
  setColour(style.colour & kRgbMask);
  // Control characters take no room in the layout and are not set.
  std::string shown;
  shown.reserve(text.size());
  // Replacing control characters with spaces keeps one byte for each character, so the cluster
  // index below still matches a position in text.
  for (char c : text) shown += (std::uint8_t(c) < 0x20) ? ' ' : c;
  // Each glyph goes where the layout measured it, so columns and right edges stay exact.
  const std::string utf8 = platform::windows1252ToUtf8(shown);
  cairo_scaled_font_t* scaled = cairoApi().cairo_get_scaled_font(cr_);
  cairo_glyph_t* glyphs = nullptr;
  int glyphCount = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  // cairo places glyphs on the baseline, one ascent below the cell's top.
  const double baseline = at.y + m.ascent;
  if (cairoApi().cairo_scaled_font_text_to_glyphs(scaled, at.x, baseline, utf8.data(), int(utf8.size()), &glyphs, &glyphCount,
                                       &clusters, &clusterCount, &flags) == CAIRO_STATUS_SUCCESS) {
    // One cluster a character of the Windows-1252 text: place each by the layout's advances.
    int pen = at.x;
    int glyph = 0;
    // Each character's glyphs are moved to the layout's pen position. Advances of 7 and 5 from x =
    // 100 put the first two characters at 100 and 107.
    for (int c = 0; c < clusterCount && c < int(shown.size()); ++c) {
      for (int g = 0; g < clusters[c].num_glyphs && glyph < glyphCount; ++g, ++glyph) glyphs[glyph].x = pen;
      pen += font.advance(std::uint8_t(text[std::size_t(c)]));
    }
    // Passing the text and clusters along with the glyphs lets the PDF keep the characters behind
    // each glyph.
    cairoApi().cairo_show_text_glyphs(cr_, utf8.data(), int(utf8.size()), glyphs, glyphCount, clusters, clusterCount, flags);
    cairoApi().cairo_glyph_free(glyphs);
    cairoApi().cairo_text_cluster_free(clusters);
  }
  // The underline is measured from the baseline by the font's offset and spans the measured width.
  if (font.request().underline && width > 0)
    fillRect({at.x, at.y + m.ascent + font.underlineOffset(), width, font.underlineThickness()}, style.colour);
  // The reported area is the cell cut to the current clip.
  return cell.intersected(clip_);
}

IntRect PageCanvas::drawInBox(FontFace& font, const IntRect& box, std::string_view text, TextAlign align,
                              bool wordBreak, const TextStyle& style) {
  IntRect drawn;
  int y = box.y;
  // Centring halves the leftover width: a 150-wide line in a 200-wide box starts 25 pixels in.
  for (const TextLine& line : TextRenderer::layout(font, text, box.width, wordBreak)) {
    int x = box.x;
    if (align == TextAlign::centre) x += (box.width - line.width) / 2;
    else if (align == TextAlign::right) x += box.width - line.width;
    drawn = drawn.united(drawLine(font, {x, y}, line.text, style));
    // Lines stack by the font's height with no check against the box's bottom; only the clip
    // limits them.
    y += font.metrics().height;
  }
  return drawn;
}

void PageCanvas::drawPolyline(const Point* points, std::size_t count, Pixel colour, int penWidth) {
  if (!inPage_ || count < 2) return;
  setColour(colour);
  // Pen widths below 1 are drawn as 1.
  cairoApi().cairo_set_line_width(cr_, std::max(penWidth, 1));
  cairoApi().cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  // Lines run through the pixel centres, as on the screen.
  cairoApi().cairo_move_to(cr_, points[0].x + 0.5, points[0].y + 0.5);
  for (std::size_t i = 1; i < count; ++i) cairoApi().cairo_line_to(cr_, points[i].x + 0.5, points[i].y + 0.5);
  cairoApi().cairo_stroke(cr_);
}

void PageCanvas::fillRect(const IntRect& rect, Pixel colour) {
  if (!inPage_ || rect.isEmpty()) return;
  setColour(colour);
  cairoApi().cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairoApi().cairo_fill(cr_);
}

void PageCanvas::drawRectangle(const IntRect& rect, Pixel pen, int penWidth, Pixel brush) {
  if (!inPage_ || rect.isEmpty()) return;
  // The whole rectangle is filled with the pen, then the inside with the brush. A 10 by 10
  // rectangle with pen width 2 leaves a 6 by 6 brush area at +2,+2; when the pen is wider than
  // half the size, the inner rectangle is empty and skipped.
  fillRect(rect, pen);
  const int w = std::max(penWidth, 1);
  fillRect({rect.x + w, rect.y + w, rect.width - 2 * w, rect.height - 2 * w}, brush);
}

void PageCanvas::drawPicture(const Surface& picture, const IntRect& source, const IntRect& dest) {
  const IntRect src = source.intersected(picture.bounds());
  if (!inPage_ || src.isEmpty() || dest.isEmpty()) return;
  // Only the clipped source part is copied, into an RGB24 image whose top byte cairo ignores.
  cairo_surface_t* image = cairoApi().cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width, src.height);
  // cairo requires a flush before its data is written directly and mark_dirty afterwards.
  cairoApi().cairo_surface_flush(image);
  unsigned char* data = cairoApi().cairo_image_surface_get_data(image);
  const int stride = cairoApi().cairo_image_surface_get_stride(image);
  for (int y = 0; y < src.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    const Pixel* from = picture.row(src.y + y) + src.x;
    for (int x = 0; x < src.width; ++x) row[x] = from[x] & kRgbMask;
  }
  cairoApi().cairo_surface_mark_dirty(image);
  // save and restore keep the pixel-unit matrix for later calls. The scale maps the source onto
  // the destination: 100 source columns into 200 give 2.0.
  cairoApi().cairo_save(cr_);
  cairoApi().cairo_translate(cr_, dest.x, dest.y);
  cairoApi().cairo_scale(cr_, double(dest.width) / src.width, double(dest.height) / src.height);
  cairoApi().cairo_set_source_surface(cr_, image, 0, 0);
  cairoApi().cairo_paint(cr_);
  cairoApi().cairo_restore(cr_);
  // By now the restore has already replaced the image as the context's source.
  cairoApi().cairo_surface_destroy(image);
}

}  // namespace gfx
