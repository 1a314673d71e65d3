// A rich text shown in part of a screen and scrolled by whole lines, as the article screens and
// the scrolling dialogs show theirs. It is laid out once in its format region (as tall as the
// text needs), indexed by line, and drawn clipped to the visible region starting with the line
// the scroll position names; a point in the region gives the hot text under it. The screen pairs
// it with a scroller control and hands the scroller's value to setScroll.
#pragma once

#include <vector>

#include "framework/graphics/drawing/Geometry.h"
#include "framework/graphics/text/TextMarks.h"
#include "framework/object/Value.h"

class DrawingContext;

class RichTextView {
 public:
  // The screen's "Text Layout Parameters": "Format Region" (where the text is laid out),
  // "Region" (where it is shown and clicked), "Font", "Line Spacing", "Foreground Color" and
  // "Hot Color". False, after a report naming the key, when one is missing or of the wrong kind.
  bool setParameters(const Value& table);

  // Lays the text (a string or buffer of rich text) out and goes back to the top. An empty text
  // is laid out as a few blanks, so the view always has a line.
  void setText(const Value& text);
  bool isLaidOut() const { return !layout_.isNil(); }
  const Value& layout() const { return layout_; }

  // Lines of page 0: the first run of each and its top; an empty line holds the run after it.
  struct Line {
    KIVINT run = 0;
    KIVINT y = 0;
    KIVINT bottom = 0;  // below its tallest run
  };
  const std::vector<Line>& lines() const { return lines_; }
  // The height of one line of the font, with the line spacing.
  KIVINT lineHeight() const { return lineHeight_; }
  // The scroll positions: 0 shows the first line at the top, maxScroll() the last screenful.
  KIVINT maxScroll() const { return maxScroll_; }
  // Lines a page step moves: one fewer than the region shows whole.
  KIVINT pageLines() const;
  KIVINT scroll() const { return scroll_; }
  void setScroll(KIVINT line);

  const gfx::IntRect& region() const { return region_; }
  const Value& font() const { return font_; }
  KIVINT foreground() const { return foreground_; }
  // Puts the background back under the region and draws the text at the scroll position,
  // clipped to the region; coordinates are the drawing origin's (the form's). Only lines that
  // fit whole are drawn, so the last one is never cut through its letters. The region is then
  // shown on the screen.
  void draw(DrawingContext& surface, const Value& background);
  // The target of the hot text under a point of the region; nil when there is none.
  Value hotTargetAt(KIVINT x, KIVINT y) const;

  // The marks over the text (found words, the word read aloud), drawn with it. Their colours
  // come from the parameters' optional "Mark Color", "Current Mark Color", "Spoken Mark Color"
  // and "Mark Text Color".
  TextMarks& marks() { return marks_; }
  const TextMarks& marks() const { return marks_; }
  const MarkColours& markColours() const { return markColours_; }
  // Pixels at the bottom of the region that something drawn over the text (a find bar) hides.
  void setCoveredBottom(KIVINT pixels) { coveredBottom_ = pixels; }
  // Scrolls, when needed, so that the line holding plain-text offset `offset` is in the part of
  // the region that shows; true when the scroll position changed.
  bool reveal(std::size_t offset);
  // The plain-text offset of the first letter at the top of the region.
  std::size_t firstShownOffset() const;

 private:
  // How far the text is moved up to show line `line` at the top.
  KIVINT offsetOf(KIVINT line) const;

  Value formatRegion_;
  gfx::IntRect region_;
  Value font_;
  KIVINT lineSpacing_ = 0;
  KIVINT foreground_ = 1;
  KIVINT hotColour_ = 1;

  Value layout_;
  TextMarks marks_;
  MarkColours markColours_;
  KIVINT coveredBottom_ = 0;
  std::vector<Line> lines_;
  KIVINT lineHeight_ = 0;
  KIVINT maxScroll_ = 0;
  KIVINT scroll_ = 0;
};
