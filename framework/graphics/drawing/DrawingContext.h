// The drawing surface of the media area: the off-screen buffer every form and control draws
// into, and the picture the window shows, which receives the buffer by invalidation and update,
// by flushes, or piece by piece through a transition. It keeps the drawing state: origin, clip,
// colours, pen width, font, palettes, the caret and an alternate target.
//
// Coordinates given to drawing operations are relative to the drawing origin. The screen is
// true colour, so palette steps that only matter to a palette display are skipped; palettes
// are still kept and handed on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphics/text/FontFace.h"
#include "framework/graphics/drawing/GraphicsHost.h"
#include "framework/graphics/print/PageCanvas.h"
#include "framework/graphics/text/ShownTexts.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/graphics/text/TextRenderer.h"
#include "framework/object/Value.h"

class DrawingContext {
 public:
  DrawingContext(GraphicsHost& host, KIVINT mediaWidth = 640, KIVINT mediaHeight = 480);
  ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  KIVINT mediaWidth() const { return offscreen_.width(); }
  KIVINT mediaHeight() const { return offscreen_.height(); }
  gfx::Surface& offscreen() { return offscreen_; }
  // What the window shows.
  const gfx::Surface& screen() const { return screen_; }

  // Window side.
  void paint(const gfx::IntRect& area);  // copies the buffer to the screen and presents it
  void invalidate(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void update();                         // paints what is invalid, now
  void flushRect(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  // flushRect when w and h are both non-zero, then update in every case.
  void flush(KIVINT x, KIVINT y, KIVINT w, KIVINT h);

  // Images.
  void setBackgroundImage(const Value& image, KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void drawImage(const Value& image, KIVINT x, KIVINT y, KIVINT sx, KIVINT sy, KIVINT w, KIVINT h);
  Value captureRect(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void drawImageAt(const Value& image, const Value& contextImage, KIVINT x, KIVINT y, KIVINT w, KIVINT h);

  // Attributes; each returns the previous value.
  KIVINT setForeground(KIVINT colour);
  KIVINT setBackgroundColour(KIVINT colour);  // -1: transparent text background
  KIVINT setPenWidth(KIVINT width);
  Value setFont(const Value& font);           // nil selects the default font
  KIVINT foreground() const { return foreground_; }
  KIVINT background() const { return background_; }
  const Value& font() const { return font_; }

  // Drawing.
  void drawText(std::string_view text, KIVINT x, KIVINT y, KIVINT w, KIVINT h,
                KIVINT justification, bool wrap);
  void drawRectangle(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void rectangleInColour(KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT colour);
  void drawPolyline(KIVINT count, std::span<const gfx::Point> points);
  void line(KIVINT x1, KIVINT y1, KIVINT x2, KIVINT y2);
  // Width and height of the text in `font` (the current font when nil); reports "Cannot
  // measure size of string: " and the text, and gives 0 by 0, when it cannot.
  gfx::TextSize measureText(std::string_view text, const Value& font);
  // The metrics of `font` made current for the moment; reports "Cannot select font: " and the
  // font when they cannot be read, and returns false.
  bool fontMetrics(const Value& font, gfx::FontMetrics* metrics);

  // Transitions: `type` 1 to 13 (see gfx::Transitions); nothing when transitions are disabled.
  void transition(KIVINT type, KIVINT step, KIVINT duration, KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  const Value& palette() const { return palette_; }
  const Value& previousPalette() const { return previousPalette_; }

  // Caret.
  void showCaret(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void hideCaret();
  void focusChanged();  // the window gained or lost the focus

  // Clip, origin and target.
  void setClip(KIVINT x, KIVINT y, KIVINT w, KIVINT h);
  void resetClip();
  // The clip of the current target: the media area's, or the print page's while drawing goes to
  // a print job.
  const gfx::IntRect& clip() const;
  gfx::Point setOrigin(KIVINT x, KIVINT y);  // returns the previous origin
  gfx::Point origin() const { return origin_; }
  Value setAlternate(const Value& context);
  KIVINT selectTarget(bool useAlternate);
  // The print job's pages when drawing goes to them now; null otherwise.
  gfx::PageCanvas* page() const;

  // The texts the buffer shows now, as drawn.
  const ShownTexts& shownTexts() const { return shownTexts_; }
  // A control of the form drawn at the current origin starts and ends drawing; the layout
  // check knows the texts it drew and the area it took.
  void beginControl(const void* id, std::string name);
  void endControl();

  bool autoUpdate() const { return autoUpdate_; }
  void setAutoUpdate(bool on) { autoUpdate_ = on; }

 private:
  gfx::Surface& target();
  gfx::IntRect toBuffer(KIVINT x, KIVINT y, KIVINT w, KIVINT h) const {
    return {origin_.x + x, origin_.y + y, w, h};
  }
  void touched(const gfx::IntRect& area);  // invalidates when autoUpdate is on
  gfx::FontFace* currentFace();
  void paintCaret();

  GraphicsHost& host_;
  gfx::Surface offscreen_;
  gfx::Surface screen_;
  Value alternate_;
  bool useAlternate_ = false;
  gfx::Point origin_;
  gfx::IntRect clip_;
  KIVINT foreground_ = 0xFFFFFF;
  KIVINT background_ = -1;
  KIVINT penWidth_ = 1;
  Value font_;
  Value defaultFont_;
  Value palette_;
  Value previousPalette_;
  bool autoUpdate_ = false;
  gfx::IntRect caret_;
  bool caretWanted_ = false;
  bool caretShown_ = false;
  std::vector<gfx::IntRect> invalid_;
  ShownTexts shownTexts_;
};
