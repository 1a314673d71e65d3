// Marks over a laid-out rich text: spans of its plain text (the runs of page 0 in order) painted
// behind their letters, with the letters drawn again in a colour that reads on the mark. Finding
// in a page, the words of a search and the word being read aloud are all marks of this one kind,
// each in a layer of its own, so they can show together and be cleared apart.
//
// The plain text is the runs' texts joined, with a blank put in where a line begins after a run
// that does not end in one (wrapping drops the blank between the lines' words), so a phrase that
// wraps is still one span. Offsets are bytes of that text (Windows-1252: one byte, one letter).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/drawing/Geometry.h"
#include "framework/object/Value.h"

class DrawingContext;

struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last byte
  bool operator==(const TextSpan&) const = default;
};

enum class MarkLayer : std::size_t {
  found = 0,    // every match of what the user looks for
  current = 1,  // the one match the user is at
  spoken = 2,   // the word being read aloud
};
constexpr std::size_t kMarkLayerCount = 3;

struct MarkColours {
  // Colour references (0x00BBGGRR): the paint behind each layer, and the letters on it.
  std::array<KIVINT, kMarkLayerCount> paint{0x66DDFF, 0x2299FF, 0xFFDD99};
  KIVINT letters = 0x000000;
};

class TextMarks {
 public:
  // Reads the runs of the layout's page 0 and forgets every mark.
  void index(const Value& layout);
  const std::string& text() const { return text_; }
  std::size_t runCount() const { return runs_.size(); }

  void set(MarkLayer layer, std::vector<TextSpan> spans);
  const std::vector<TextSpan>& spans(MarkLayer layer) const { return layers_[std::size_t(layer)]; }
  void clear(MarkLayer layer) { layers_[std::size_t(layer)].clear(); }
  void clearAll();
  bool empty() const;

  // The rectangles (layout coordinates) a span covers: one for each run it touches.
  std::vector<gfx::IntRect> rectsOf(TextSpan span) const;
  // The top of the line the span begins on, in layout coordinates; -1 for an empty text.
  KIVINT topOf(std::size_t offset) const;
  // The span's offset of the first letter at or below layout height `y`.
  std::size_t offsetAtOrBelow(KIVINT y) const;

  // Paints every mark whose run lies between layout heights `top` and `bottom`, moved by (dx, dy)
  // from layout coordinates to the drawing origin's; the clip is the caller's.
  void draw(DrawingContext& surface, KIVINT dx, KIVINT dy, KIVINT top, KIVINT bottom,
            const MarkColours& colours) const;

  // Paints one mark over a line of text drawn in `font` at (x, y): the span's letters on the
  // paint. For texts outside a rich-text view (a screen's title) that show marks too.
  static void paintSpan(DrawingContext& surface, std::string_view line, TextSpan span, KIVINT x, KIVINT y,
                        KIVINT height, const Value& font, KIVINT paint, KIVINT letters);

 private:
  struct Run {
    std::size_t start = 0;  // offset of its first letter in text_
    std::size_t length = 0;
    KIVINT x = 0, y = 0, height = 0;
    Value font;
  };
  // The run holding `offset` (the last whose start is not past it).
  std::size_t runAt(std::size_t offset) const;
  int widthOf(const Run& run, std::size_t from, std::size_t to) const;

  std::string text_;
  std::vector<Run> runs_;
  std::array<std::vector<TextSpan>, kMarkLayerCount> layers_;
};
