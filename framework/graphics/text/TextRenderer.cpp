/*
 * Lays out and draws text in one font on a Surface. layout splits the text into paragraphs at CR,
 * LF or CR LF and, with word breaking, packs words into lines no wider than the width; drawInBox
 * aligns each of those lines in its box and draws them one font height apart through drawLine.
 * drawLine blends each glyph's coverage into the surface inside its clip, adds the underline,
 * marks the area it touched dirty and returns that area.
 */
#include "framework/graphics/text/TextRenderer.h"

namespace gfx {

namespace {

// The glyph rectangle is clipped first; coverage rows are indexed from the glyph's unclipped
// corner, so y - top and r.x - left skip the clipped rows and columns. Zero coverage leaves the
// pixel as it was.
void blendGlyph(Surface& surface, const Glyph& g, int left, int top, Pixel colour) {
  const IntRect r = IntRect{left, top, g.width, g.height}.intersected(surface.clip());
  if (r.isEmpty()) return;
  for (int y = r.y; y < r.bottom(); ++y) {
    const std::uint8_t* cov = g.coverage.data() + std::size_t(y - top) * std::size_t(g.width) +
                              std::size_t(r.x - left);
    Pixel* d = surface.row(y) + r.x;
    for (int x = 0; x < r.width; ++x)
      if (cov[x]) d[x] = blendPixel(d[x], colour, cov[x]);
  }
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextSize TextRenderer::measure(FontFace& font, std::string_view text) {
  return {font.textWidth(text), font.metrics().height};
}

IntRect TextRenderer::drawLine(Surface& surface, FontFace& font, Point at,
                               std::string_view text, const TextStyle& style, IntRect* ink) {
  const FontMetrics& m = font.metrics();
  const int width = font.textWidth(text);
  // The cell and the underline are given relative to the origin, while glyph positions and the
  // touched area have the origin added.
  const IntRect cell{at.x, at.y, width, m.height};
  if (style.background) surface.fillRect(cell, *style.background);
  const Point o = surface.origin();
  // Glyphs hang from the baseline, one ascent below the line's top.
  const int baseline = at.y + o.y + m.ascent;
  int pen = at.x + o.x;
  // Glyphs may reach outside the cell (italic overhangs, accents): the dirty area grows to hold
  // them.
  IntRect touched = cell.translated(o.x, o.y);
  const Pixel colour = style.colour & kRgbMask;
  for (const char c : text) {
    const Glyph& g = font.glyph(std::uint8_t(c));
    if (!g.coverage.empty()) {
      blendGlyph(surface, g, pen + g.left, baseline - g.top, colour);
      const IntRect glyph{pen + g.left, baseline - g.top, g.width, g.height};
      touched = touched.united(glyph);
      // Ink collects the unclipped glyph rectangles into whatever rectangle the caller passed in.
      if (ink) *ink = ink->united(glyph);
    }
    pen += g.advance;
  }
  // The underline spans the text's advance width, not its ink.
  if (font.request().underline && width > 0) {
    const IntRect underline{at.x, at.y + m.ascent + font.underlineOffset(), width, font.underlineThickness()};
    surface.fillRect(underline, colour);
    if (ink) *ink = ink->united(underline.translated(o.x, o.y));
  }
  // The returned and dirty area is clipped; the ink is not.
  const IntRect drawn = touched.intersected(surface.clip());
  surface.markDirty(drawn);
  return drawn;
}

std::vector<TextLine> TextRenderer::layout(FontFace& font, std::string_view text, int width,
                                           bool wordBreak) {
  std::vector<TextLine> lines;
  std::size_t pos = 0;
  for (;;) {
    // One paragraph: up to the next line end.
    std::size_t end = pos;
    while (end < text.size() && !isLineEnd(text[end])) ++end;
    const std::string_view para = text.substr(pos, end - pos);

    // Without word breaking a paragraph is one line, however wide.
    if (!wordBreak) {
      lines.push_back({para, font.textWidth(para)});
    } else {
      std::size_t lineStart = 0, lineEnd = 0;  // the line's text within the paragraph
      int lineWidth = 0;
      bool lineHasWord = false;
      std::size_t i = 0;
      while (i < para.size()) {
        // The spaces before the next word, then the word.
        const std::size_t spaceStart = i;
        while (i < para.size() && para[i] == ' ') ++i;
        const std::size_t wordStart = i;
        while (i < para.size() && para[i] != ' ') ++i;
        const int spaces = font.textWidth(para.substr(spaceStart, wordStart - spaceStart));
        const int word = font.textWidth(para.substr(wordStart, i - wordStart));
        // Only spaces were left: the paragraph ends here.
        if (wordStart == i) {
          // Spaces at the end of the paragraph stay with its last line.
          lineEnd = i;
          lineWidth += spaces;
          break;
        }
        // A break comes only after a line already has a word, so a word wider than the width gets
        // a line of its own; the spaces before a wrapped word are dropped. At width 50, "aa bb"
        // with widths 20, 5 and 30 needs 55, so it splits into "aa" (20) and "bb" (30).
        if (lineHasWord && lineWidth + spaces + word > width) {
          lines.push_back({para.substr(lineStart, lineEnd - lineStart), lineWidth});
          lineStart = wordStart;
          lineWidth = word;
        } else {
          lineWidth += spaces + word;
        }
        lineEnd = i;
        lineHasWord = true;
      }
      // An empty paragraph still gives one empty line, so empty text lays out as one line.
      lines.push_back({para.substr(lineStart, lineEnd - lineStart), lineWidth});
    }

    if (end >= text.size()) break;
    // CR LF is one line end.
    pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    // "a\n" gives one line; "a\n\n" gives "a" and an empty line.
    if (pos >= text.size()) break;  // a final line end opens no new line
  }
  return lines;
}

IntRect TextRenderer::drawInBox(Surface& surface, FontFace& font, const IntRect& box,
                                std::string_view text, TextAlign align, bool wordBreak,
                                const TextStyle& style, IntRect* ink) {
  IntRect drawn;
  int y = box.y;
  for (const TextLine& line : layout(font, text, box.width, wordBreak)) {
    int x = box.x;
    // Centring takes half the room left over, rounded toward zero; a line wider than the box gets
    // a negative shift and starts left of box.x.
    if (align == TextAlign::centre) x += (box.width - line.width) / 2;
    else if (align == TextAlign::right) x += box.width - line.width;
    drawn = drawn.united(drawLine(surface, font, {x, y}, line.text, style, ink));
    // Lines are one font height apart, whatever the box's height.
    y += font.metrics().height;
  }
  return drawn;
}

}  // namespace gfx
