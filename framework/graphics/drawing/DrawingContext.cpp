/*
 * Implements the media area's drawing state. Drawing calls turn origin-relative coordinates into
 * buffer rectangles and render into the current target: the off-screen buffer, an alternate holder
 * or context image, or a print page. While the buffer is the target, they also record texts and
 * covered areas for the layout check. Changed areas collect in a merged invalid list. update hands
 * that list to paint, which copies the buffer to the screen surface, inverts the caret there and
 * presents. Drawing to a print page returns before any buffer bookkeeping. Transitions run from
 * buffer to screen with the clip lifted, and a fade-out leaves a solid palette as the current one.
 */
#include "framework/graphics/drawing/DrawingContext.h"

#include <string>

#include "framework/graphics/drawing/ContextHolder.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/text/FontLibrary.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/graphics/images/ImageOperations.h"
#include "framework/graphics/drawing/PaletteValue.h"
#include "framework/graphics/drawing/Transitions.h"
#include "framework/object/Error.h"

namespace {

gfx::Pixel pixelOf(KIVINT colour) { return gfx::pixelFromColorRef(colour); }

// Edges compare with <=, so rectangles that only meet at right() or bottom() count as touching, as
// well as overlapping ones.
bool touches(const gfx::IntRect& a, const gfx::IntRect& b) {
  return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

}  // namespace

DrawingContext::DrawingContext(GraphicsHost& host, KIVINT mediaWidth, KIVINT mediaHeight)
    : host_(host) {
  // The buffer starts black, the whole of it the clip; text is white on no background.
  offscreen_ = gfx::Surface::create(mediaWidth > 0 ? mediaWidth : 640, mediaHeight > 0 ? mediaHeight : 480);
  // The screen copy has the buffer's size, including the 640 by 480 fallback for a non-positive
  // size, so paint copies rectangle for rectangle.
  screen_ = gfx::Surface::create(offscreen_.width(), offscreen_.height());
  clip_ = offscreen_.bounds();
  defaultFont_ = kivDefaultFont();
  font_ = defaultFont_;
}

DrawingContext::~DrawingContext() = default;

// Only a context holder or an image whose kind is "context" can serve as a drawing surface; any
// other alternate value, or an alternate not selected, falls back to the buffer. Drawing calls
// check page() before reaching here.
gfx::Surface& DrawingContext::target() {
  if (useAlternate_) {
    if (kivContextHolder* holder = asContextHolder(alternate_)) return holder->surface();
    if (kivImageObject* image = asImage(alternate_); image && std::string_view(image->kind()) == "context")
      return static_cast<kivContextImageObject*>(image)->surface();
  }
  return offscreen_;
}

gfx::PageCanvas* DrawingContext::page() const {
  if (!useAlternate_) return nullptr;
  const kivContextHolder* holder = asContextHolder(alternate_);
  return holder ? holder->page() : nullptr;
}

// The layout check hears only of drawing on the buffer, and only of the part inside the clip.
// Invalidation happens only with autoUpdate on; otherwise changes wait for an explicit flush or
// update.
void DrawingContext::touched(const gfx::IntRect& area) {
  if (!useAlternate_) shownTexts_.controlDrew(area.intersected(clip_));
  if (autoUpdate_ && !area.isEmpty()) invalidate(area.x, area.y, area.width, area.height);
}

// Window side.

void DrawingContext::paint(const gfx::IntRect& area) {
  // The caret is inverted on the screen copy only, never in the buffer, so each paint restores the
  // area from the buffer and re-inverts it. The screen's dirty rectangles are taken and dropped
  // because presentation goes through host_.present.
  const gfx::IntRect r = area.intersected(screen_.bounds());
  if (r.isEmpty()) return;
  screen_.blit(offscreen_, r, {r.x, r.y});
  if (caretShown_) screen_.invertRect(caret_.intersected(r));
  screen_.takeDirtyRects();
  host_.present(r);
}

void DrawingContext::invalidate(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  // Takes buffer coordinates, with no origin added; a rectangle wholly outside the buffer or empty
  // records nothing.
  gfx::IntRect r = gfx::IntRect{x, y, w, h}.intersected(offscreen_.bounds());
  if (r.isEmpty()) return;
  // A grown rectangle can touch ones it missed before, so the scan restarts after every merge
  // until a pass merges nothing. The list then never holds two touching rectangles. For example,
  // with (0,0,14,3) and (12,5,10,10) stored, adding (20,0,5,8) misses the first, merges with the
  // second into (12,0,13,15), and the restarted scan takes in the first, giving (0,0,25,15).
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < invalid_.size(); ++i) {
      if (!touches(invalid_[i], r)) continue;
      r = r.united(invalid_[i]);
      invalid_.erase(invalid_.begin() + std::ptrdiff_t(i));
      merged = true;
      break;
    }
  }
  invalid_.push_back(r);
}

void DrawingContext::update() {
  // Taking the list also empties it. Afterwards the buffer's own dirty rectangles are discarded,
  // since the invalid list alone decides what gets painted.
  const auto areas = std::exchange(invalid_, {});
  for (const auto& r : areas) paint(r);
  offscreen_.takeDirtyRects();
}

void DrawingContext::flushRect(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  // The extra pixel includes the right and bottom edges, so flushRect(0,0,10,10) paints 11 by 11.
  // These are buffer coordinates; the drawing origin is not added.
  invalidate(x, y, w + 1, h + 1);
  update();
}

void DrawingContext::flush(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  if (w != 0 && h != 0) flushRect(x, y, w, h);
  update();
}

// Images.

void DrawingContext::setBackgroundImage(const Value& image, KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  // A picture without a palette gets the system default palette, identity-adjusted, as the current
  // palette.
  Value pal = kivImagePalette(image);
  if (pal.isNil()) {
    gfx::Palette system = gfx::Palette::systemDefault();
    system.identityAdjust();
    pal = makePalette(system);
  }
  // The media area takes the foreground colour first, so nothing of the old screen shows
  // around a smaller picture.
  offscreen_.resetClip();
  offscreen_.fill(pixelOf(foreground_));
  shownTexts_.clear();
  offscreen_.setClip(clip_);
  // Only one earlier palette is kept; each background image or fade-out replaces it.
  previousPalette_ = palette_;
  palette_ = pal;
  // The origin is reset to (0,0) and stays there, so the picture lands at the buffer's corner and
  // later drawing is relative to that.
  origin_ = {};
  drawImage(image, 0, 0, 0, 0, w, h);
  touched(offscreen_.bounds());
}

void DrawingContext::drawImage(const Value& image, KIVINT x, KIVINT y, KIVINT sx, KIVINT sy, KIVINT w, KIVINT h) {
  kivImageObject* i = asImage(image);
  if (!i) return;
  // A zero size means the image's own, so w 0 with a 200-wide image draws 200 columns.
  if (w == 0) w = i->width();
  if (h == 0) h = i->height();
  const gfx::IntRect r = toBuffer(x, y, w, h);
  if (gfx::PageCanvas* p = page()) {
    // The picture is rendered at its own size and placed on the page as an image.
    gfx::Surface picture = gfx::Surface::create(w, h, 0xFFFFFF);
    if (picture.isNull()) return;
    i->render(picture, 0, 0, w, h, sx, sy, i->mask());
    p->drawPicture(picture, picture.bounds(), r);
    return;
  }
  i->render(target(), r.x, r.y, w, h, sx, sy, i->mask());
  // Only an unmasked image surely hides what lay beneath it, so only then are texts under it
  // marked covered.
  if (!useAlternate_ && i->mask().isNil()) shownTexts_.cover(r.intersected(clip_));
  touched(r);
}

Value DrawingContext::captureRect(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  // Captures from the current target, origin-relative, and pairs the pixels with the current
  // palette.
  return captureSurface(target(), toBuffer(x, y, w, h), palette_);
}

void DrawingContext::drawImageAt(const Value& image, const Value& contextImage, KIVINT x, KIVINT y,
                                 KIVINT w, KIVINT h) {
  kivDrawImage(contextImage, x, y, image, 0, 0, w, h);
}

// Attributes.

KIVINT DrawingContext::setForeground(KIVINT colour) { return std::exchange(foreground_, colour); }
KIVINT DrawingContext::setBackgroundColour(KIVINT colour) { return std::exchange(background_, colour); }
KIVINT DrawingContext::setPenWidth(KIVINT width) { return std::exchange(penWidth_, width); }

Value DrawingContext::setFont(const Value& font) {
  Value previous = font_;
  // Any value that is not a font, nil included, selects the default font.
  font_ = asFont(font) ? font : defaultFont_;
  // Making the face now reports a font that cannot be found at once, as selecting it would.
  asFont(font_)->face();
  return previous;
}

gfx::FontFace* DrawingContext::currentFace() {
  if (gfx::FontFace* face = asFont(font_)->face()) return face;
  // The font could not be made: the text goes out in the default font.
  return asFont(defaultFont_)->face();
}

// Drawing.

void DrawingContext::drawText(std::string_view text, KIVINT x, KIVINT y, KIVINT w, KIVINT h,
                              KIVINT justification, bool wrap) {
  // If even the default font gives no face, nothing is drawn and nothing is marked changed.
  gfx::FontFace* face = currentFace();
  if (!face) return;
  // A background of -1 gives no fill behind the glyphs; any other value fills with that colour.
  const gfx::TextStyle style{pixelOf(foreground_),
                             background_ == -1 ? std::nullopt : std::optional(pixelOf(background_))};
  const gfx::Point at{origin_.x + x, origin_.y + y};
  if (gfx::PageCanvas* p = page()) {
    if (w != 0 && h != 0) {
      // Justification 1 centres, 2 right-aligns, and any other value left-aligns.
      const auto align = justification == 1   ? gfx::TextAlign::centre
                         : justification == 2 ? gfx::TextAlign::right
                                              : gfx::TextAlign::left;
      p->drawInBox(*face, {at.x, at.y, w, h}, text, align, wrap, style);
    } else {
      p->drawLine(*face, at, text, style);
    }
    return;
  }
  gfx::Surface& t = target();
  gfx::IntRect drawn;
  gfx::IntRect ink;
  // The layout check holds a text to its box within the clip, or to the clip without one.
  gfx::IntRect box = clip_;
  if (w != 0 && h != 0) {
    const auto align = justification == 1   ? gfx::TextAlign::centre
                       : justification == 2 ? gfx::TextAlign::right
                                            : gfx::TextAlign::left;
    drawn = gfx::TextRenderer::drawInBox(t, *face, {at.x, at.y, w, h}, text, align, wrap, style, &ink);
    box = box.intersected({at.x, at.y, w, h});
  } else {
    // One line at the point, its top left corner there; line ends are not interpreted.
    drawn = gfx::TextRenderer::drawLine(t, *face, at, text, style, &ink);
  }
  // Only what reaches the buffer is shown; text drawn into an alternate target is not, yet.
  if (!useAlternate_ && !drawn.isEmpty()) {
    // Each piece records the text, the area drawn, its inked pixels, the box it was held to and
    // the origin then in force.
    ShownTexts::Piece piece;
    piece.text = std::string(text);
    piece.area = drawn;
    piece.ink = ink;
    piece.box = box;
    piece.origin = origin_;
    shownTexts_.add(std::move(piece));
  }
  // An empty drawn area reaches touched, but touched only invalidates non-empty areas.
  touched(drawn);
}

void DrawingContext::drawRectangle(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  const gfx::Pixel colour = pixelOf(foreground_);
  const gfx::IntRect r = toBuffer(x, y, w, h);
  if (gfx::PageCanvas* p = page()) {
    // The foreground colour is passed for both colour arguments.
    p->drawRectangle(r, colour, penWidth_, colour);
    return;
  }
  target().drawRectangle(r, colour, penWidth_, colour);
  // A rectangle hides any text it covers within the clip.
  if (!useAlternate_) shownTexts_.cover(r.intersected(clip_));
  touched(r);
}

void DrawingContext::rectangleInColour(KIVINT x, KIVINT y, KIVINT w, KIVINT h, KIVINT colour) {
  // The foreground is swapped only for this one rectangle and then restored, so the caller's
  // colour survives.
  const KIVINT previous = setForeground(colour);
  drawRectangle(x, y, w, h);
  setForeground(previous);
}

void DrawingContext::drawPolyline(KIVINT count, std::span<const gfx::Point> points) {
  if (count <= 0) return;
  // Draws at most count points and never more than the span holds, so count 5 with 3 points draws
  // 3.
  const std::size_t n = std::min<std::size_t>(std::size_t(count), points.size());
  std::vector<gfx::Point> moved(points.begin(), points.begin() + std::ptrdiff_t(n));
  gfx::IntRect bounds;
  for (auto& p : moved) {
    p = {p.x + origin_.x, p.y + origin_.y};
    // Each point adds a square reaching penWidth on every side, so the changed area covers the
    // stroke's width. For example, pen 2 at (10,10) adds (8,8,5,5).
    bounds = bounds.united({p.x - penWidth_, p.y - penWidth_, 2 * penWidth_ + 1, 2 * penWidth_ + 1});
  }
  if (gfx::PageCanvas* p = page()) {
    p->drawPolyline(moved.data(), moved.size(), pixelOf(foreground_), penWidth_);
    return;
  }
  target().drawPolyline(moved, pixelOf(foreground_), penWidth_);
  touched(bounds);
}

void DrawingContext::line(KIVINT x1, KIVINT y1, KIVINT x2, KIVINT y2) {
  const gfx::Point points[] = {{x1, y1}, {x2, y2}};
  drawPolyline(2, points);
}

gfx::TextSize DrawingContext::measureText(std::string_view text, const Value& font) {
  // An explicit font is used first, then the current font. Unlike drawText, there is no fallback
  // to the default face, so a failed face reports an error and gives 0 by 0.
  kivFontObject* f = asFont(font) ? asFont(font) : asFont(font_);
  gfx::FontFace* face = f ? f->face() : nullptr;
  if (!face) {
    kivError("Cannot measure size of string: " + std::string(text));
    return {};
  }
  return gfx::TextRenderer::measure(*face, text);
}

bool DrawingContext::fontMetrics(const Value& font, gfx::FontMetrics* metrics) {
  // Going through setFont means a non-font value reads the default font's metrics. The previous
  // font is restored on the success path and the failure path alike.
  const Value previous = setFont(font);
  gfx::FontFace* face = asFont(font_)->face();
  bool ok = face != nullptr;
  if (ok && metrics) *metrics = face->metrics();
  if (!ok) kivError(messageWith("Cannot select font: ", font_));
  setFont(previous);
  return ok;
}

// Transitions.

void DrawingContext::transition(KIVINT type, KIVINT step, KIVINT duration, KIVINT x, KIVINT y,
                                KIVINT w, KIVINT h) {
  if (host_.flagSetting("Disable Transitions")) return;
  // Fades need the current palette to be allocated; a deallocated one reports an error and no
  // transition runs. A nil or non-palette value is let through.
  if (type == gfx::Transitions::kFadeIn || type == gfx::Transitions::kFadeOut) {
    const kivPaletteObject* current = asPalette(palette_);
    if (current && !current->isAllocated()) {
      kivError("Trying to use a deallocated palette!\n");
      return;
    }
  }
  // The origin is added here; the buffer's own origin stays at (0, 0).
  gfx::TransitionRequest request{type, step, std::uint32_t(std::max<KIVINT>(duration, 0)),
                                 {origin_.x + x, origin_.y + y, w, h}, pixelOf(foreground_)};
  // Every negative size reaches the transition as -1; for example, w -5 becomes -1.
  if (w < 0) request.area.width = -1;
  if (h < 0) request.area.height = -1;
  // The transition reads the whole buffer, unclipped; the clip is applied again afterwards, and
  // the screen's dirty rectangles are dropped as in paint.
  offscreen_.resetClip();
  gfx::Transitions::run(request, offscreen_, screen_, host_);
  offscreen_.setClip(clip_);
  screen_.takeDirtyRects();
  if (type == gfx::Transitions::kFadeOut) {
    // The colour is now the picture: text drawn on it gets it as its background, and the
    // solid palette is the current one.
    background_ = foreground_;
    previousPalette_ = palette_;
    const gfx::Pixel p = pixelOf(foreground_);
    palette_ = makePalette(gfx::Palette::solid(gfx::pixelToRgb(p)));
  }
}

// Caret.

void DrawingContext::paintCaret() {
  // The caret shows only when it is wanted and the window has the focus. Its area is repainted
  // only when that state changes, and paint inverts it according to caretShown_.
  const bool show = caretWanted_ && host_.hasFocus();
  if (show == caretShown_) return;
  caretShown_ = show;
  paint(caret_);
}

void DrawingContext::showCaret(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  // Hiding first repaints the old caret area uninverted; without this, the old position would keep
  // an inverted block once caret_ moves.
  hideCaret();
  caret_ = toBuffer(x, y, w, h);
  caretWanted_ = true;
  paintCaret();
}

void DrawingContext::hideCaret() {
  caretWanted_ = false;
  paintCaret();
}

void DrawingContext::focusChanged() { paintCaret(); }

// Clip, origin and target.

const gfx::IntRect& DrawingContext::clip() const {
  if (gfx::PageCanvas* p = page()) return p->clip();
  return clip_;
}

void DrawingContext::setClip(KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  if (gfx::PageCanvas* p = page()) {
    p->setClip(toBuffer(x, y, w, h));
    return;
  }
  // Clips only narrow: the new rectangle is intersected with the current clip, so widening needs
  // resetClip first. For example, a full clip then setClip(100,100,50,50) at origin (10,0) gives
  // (110,100,50,50).
  clip_ = clip_.intersected(toBuffer(x, y, w, h));
  // The surface's clip is reset before the new one is applied, so it equals clip_ exactly.
  offscreen_.resetClip();
  offscreen_.setClip(clip_);
}

void DrawingContext::resetClip() {
  if (gfx::PageCanvas* p = page()) {
    p->resetClip();
    return;
  }
  clip_ = offscreen_.bounds();
  offscreen_.resetClip();
}

void DrawingContext::beginControl(const void* id, std::string name) {
  // Controls drawn while an alternate target is selected are not recorded.
  if (!useAlternate_) shownTexts_.beginControl(id, std::move(name), origin_);
}

void DrawingContext::endControl() { shownTexts_.endControl(); }

gfx::Point DrawingContext::setOrigin(KIVINT x, KIVINT y) { return std::exchange(origin_, gfx::Point{x, y}); }

Value DrawingContext::setAlternate(const Value& context) {
  Value previous = alternate_;
  alternate_ = context;
  // Setting nil also switches drawing back to the buffer. A non-nil value is only stored until
  // selectTarget(true) chooses it.
  if (alternate_.isNil()) useAlternate_ = false;
  gfx::PageCanvas* p = page();
  // Font resolution follows the target: a print page's dpi while drawing goes to one, the screen's
  // otherwise.
  gfx::FontLibrary::setDeviceDpi(p ? p->dpi() : gfx::FontLibrary::kScreenDpi);
  return previous;
}

KIVINT DrawingContext::selectTarget(bool useAlternate) {
  // Asking for the alternate when none is set returns 0 and changes nothing; every other request
  // switches and returns 1.
  if (useAlternate && alternate_.isNil()) return 0;
  useAlternate_ = useAlternate;
  // Fonts are made and measured at the resolution of what is drawn on.
  gfx::PageCanvas* p = page();
  gfx::FontLibrary::setDeviceDpi(p ? p->dpi() : gfx::FontLibrary::kScreenDpi);
  return 1;
}
