// Rich text from outside (articles on a disc): the header, the body's control words, the layout
// into a rectangle or a polygon, and drawing every page. The first byte chooses the options.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextDrawing.h"
#include "framework/graphics/text/RichTextLayout.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/Notice.h"
#include "framework/object/Region.h"
#include "framework/object/String.h"
#include "tests/support/QuietGraphicsHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reports and notices are let go for the whole run.
  static const ErrorLayer errors([](const char*) { return 0; }, nullptr);
  static const NoticeChannel notices([](std::string_view) {});
  static QuietGraphicsHost host{false};
  static DrawingContext surface(host, 160, 120);
  static const Value font = kivFont(makeString("Liberation Serif"), 10, 0);
  if (size == 0) return 0;

  const std::uint8_t options = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  RichTextLayoutRequest request;
  request.font = font;
  request.plain = options & 1;
  request.justification = (options >> 1) & 3;
  request.lineSpacing = (options >> 3) & 3;
  const int height = options & 0x20 ? 30 : 200;
  request.region = options & 0x40 ? makePolygon({{0, 0}, {150, 0}, {40, height}, {0, height}}, 640, 480)
                                  : makeRectangle(5, 5, 5 + (options & 0x80 ? 12 : 150), 5 + height);

  const Value layout = layoutRichText(makeString(text), request);
  const kivTextLayout* l = asTextLayout(layout);
  if (!l || l->pageCount() < 1) std::abort();
  for (KIVINT page = 0; page < l->pageCount(); ++page) {
    drawRuns(surface, layout, page, 0, -7, page & 1, 0);
    if (const kivList* hot = asList(l->hotList(page))) {
      for (KIVINT i = 0; i < hot->count(); ++i)
        if (!isString(asList(hot->get(i))->get(kHotTarget))) std::abort();
    }
  }
  return 0;
}
