/*
 * Prepares and draws SVG pictures: withLook rewrites the root element's class by plain text
 * search, and rasterise reads the result with librsvg, paints it with cairo over an opaque matte
 * at its intrinsic pixel size, and copies the pixels into a gfx::Surface. Each librsvg, GLib and
 * cairo object is held in a unique_ptr with its release function, so early returns free them.
 */
#include "tools/discbuild/SvgPicture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace svgpicture {

// Only the first "<svg" is taken as the root, and a class attribute counts only if it lies before
// that tag's closing '>'; with look "hover", "<svg width="8" class="normal">" becomes "<svg
// width="8" class="hover">", and "<svg>" becomes "<svg class="hover">".
std::string withLook(std::string_view svg, std::string_view look) {
  std::string out(svg);
  std::size_t root = out.find("<svg");
  if (root == std::string::npos) return out;
  const std::size_t close = out.find('>', root);
  if (close == std::string::npos) return out;
  const std::size_t attribute = out.find(" class=\"", root);
  if (attribute != std::string::npos && attribute < close) {
    // 8 is the length of ` class="`, so start is the first character of the value.
    const std::size_t start = attribute + 8;
    const std::size_t end = out.find('"', start);
    if (end != std::string::npos && end < close) {
      out.replace(start, end - start, look);
      return out;
    }
  }
  out.insert(root + 4, " class=\"" + std::string(look) + "\"");
  return out;
}

platform::Result<gfx::Surface> rasterise(std::string_view svg, const std::string& file, gfx::Pixel matte) {
  GError* error = nullptr;
  // The GFile is passed to librsvg as the base location against which relative references in the
  // source are resolved.
  std::unique_ptr<GFile, void (*)(gpointer)> base(g_file_new_for_path(file.c_str()), g_object_unref);
  std::unique_ptr<GInputStream, void (*)(gpointer)> stream(
      g_memory_input_stream_new_from_data(svg.data(), gssize(svg.size()), nullptr), g_object_unref);
  std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(
      rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &error),
      g_object_unref);
  // Appends any pending GError's text to the message and frees it, so each failure path reports
  // librsvg's reason once.
  const auto failure = [&](const std::string& what) {
    std::string message = what;
    if (error) {
      message += ": " + std::string(error->message);
      g_error_free(error);
      error = nullptr;
    }
    return platform::Error{message};
  };
  if (!handle) return failure("not a picture librsvg can read");

  gdouble width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height))
    return failure("needs its width and height in pixels on the svg element");
  const int w = int(std::lround(width)), h = int(std::lround(height));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
    return failure("has a size of " + std::to_string(w) + " by " + std::to_string(h) +
                   " pixels; pictures are 1 to 4096 pixels each way");

  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), gfx::pixelRed(matte) / 255.0, gfx::pixelGreen(matte) / 255.0,
                       gfx::pixelBlue(matte) / 255.0);
  cairo_paint(cr.get());
  const RsvgRectangle viewport{0, 0, double(w), double(h)};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) return failure("cannot be drawn");
  cairo_surface_flush(surface.get());

  gfx::Surface out = gfx::Surface::create(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    // Opaque over the matte, so the premultiplied colour is the colour.
    for (int x = 0; x < w; ++x) out.row(y)[x] = row[x] & gfx::kRgbMask;
  }
  return out;
}

}  // namespace svgpicture
