/*
 * Shows the program's fixed-size picture in an SDL window, scaled by a whole factor, or fitted to
 * the display in full screen. The picture is kept in picture_, copied into a media-sized streaming
 * texture by uploadRect, and drawn by render at placement_. sizeChanged recomputes placement_
 * whenever the output size changes, and toMedia inverts it for pointer input. The caret is an
 * inversion of texture pixels only, so hiding it means uploading the same area again; blinkCaret,
 * called from the event loop's wait, flips it. Cursors live in cursors_ by id, and system cursors
 * take the id of their shape plus one.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/core/text/Windows1252.h"
#include "platform/core/window/WindowGeometry.h"
#include "platform/sdl/SdlLibrary.h"

#include <cstring>

namespace platform {

std::uint32_t SdlWindow::id() const { return sdl().SDL_GetWindowID(window_); }
namespace {

constexpr std::uint32_t kCaretBlinkMs = 530;  // the Windows default

std::string sdlError(const std::string& what) { return what + ": " + sdl().SDL_GetError(); }

// Cursors keep their size relative to the picture: a 32-pixel cursor over a picture drawn
// twice as large is drawn twice as large too.
CursorImage scaled(const CursorImage& image, int factor) {
  // A factor of 1 or less returns the image unchanged.
  if (factor <= 1) return image;
  CursorImage out;
  out.width = image.width * factor;
  out.height = image.height * factor;
  out.hotX = image.hotX * factor;
  out.hotY = image.hotY * factor;
  // Each output pixel copies the source pixel at (x / factor, y / factor); with factor 2, output
  // (5, 3) reads source (2, 1). The mask starts clear, and only masked source pixels set a bit,
  // most significant bit first in each byte.
  out.andMask.assign(static_cast<std::size_t>(out.maskStride() * out.height), 0);
  out.colour.resize(static_cast<std::size_t>(out.width * out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int sx = x / factor;
      const int sy = y / factor;
      out.colour[static_cast<std::size_t>(y * out.width + x)] = image.colour[static_cast<std::size_t>(sy * image.width + sx)];
      if (image.masked(sx, sy)) out.andMask[static_cast<std::size_t>(y * out.maskStride() + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return out;
}

int largestScaleOn(int display, Size media) {
  SDL_Rect usable{0, 0, media.width, media.height};
  // If the usable area cannot be read, the whole display bounds are used. If both calls fail, the
  // rectangle keeps the media size set above.
  if (sdl().SDL_GetDisplayUsableBounds(display, &usable) != 0) sdl().SDL_GetDisplayBounds(display, &usable);
  return chooseWindowScale(media, {usable.w, usable.h});
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(const WindowOptions& options) {
  const Size media{options.mediaWidth, options.mediaHeight};
  if (media.width <= 0 || media.height <= 0) {
    return Error{"cannot open a window of " + std::to_string(media.width) + " by " + std::to_string(media.height) + " pixels"};
  }
  const int largest = largestScaleOn(0, media);
  // A requested scale is clamped to what fits; a scale of 0 or less takes the largest that fits.
  const int scale = options.scale > 0 ? clampWindowScale(options.scale, largest) : largest;
  const std::string title = windows1252ToUtf8(options.title);
  // The window is created hidden; the constructor draws the first frame, and show() then maps the
  // window.
  SDL_Window* window = sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        media.width * scale, media.height * scale, SDL_WINDOW_HIDDEN);
  if (!window) return Error{sdlError("cannot create the window \"" + title + "\"")};
  SDL_Renderer* renderer = sdl().SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // This falls back to the software renderer; each failure below frees what was already made, in
  // reverse order.
  if (!renderer) renderer = sdl().SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    const Error error{sdlError("cannot draw in the window")};
    sdl().SDL_DestroyWindow(window);
    return error;
  }
  // The texture has the media size, and scaling happens only in render's copy.
  SDL_Texture* texture = sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, media.width, media.height);
  if (!texture) {
    const Error error{sdlError("cannot make the picture texture")};
    sdl().SDL_DestroyRenderer(renderer);
    sdl().SDL_DestroyWindow(window);
    return error;
  }
  std::unique_ptr<SdlWindow> result(new SdlWindow(window, renderer, texture, media, scale));
  if (options.fullScreen) result->setFullScreen(true);
  return result;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, Size media, int scale)
    : window_(window), renderer_(renderer), texture_(texture), picture_(media), scale_(scale) {
  // sizeChanged sets placement_ first; repaint then uploads the whole picture so that render has
  // content.
  sizeChanged();
  repaint();
}

SdlWindow::~SdlWindow() {
  // The default cursor is made current before any cursor is freed, so SDL is never left holding a
  // freed cursor.
  sdl().SDL_SetCursor(sdl().SDL_GetDefaultCursor());
  for (auto& [id, cursor] : cursors_) sdl().SDL_FreeCursor(cursor);
  sdl().SDL_DestroyTexture(texture_);
  sdl().SDL_DestroyRenderer(renderer_);
  sdl().SDL_DestroyWindow(window_);
}

void SdlWindow::show() {
  sdl().SDL_ShowWindow(window_);
  render();
}

void SdlWindow::raise() {
  // A minimized window is restored before it is raised.
  if (sdl().SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) sdl().SDL_RestoreWindow(window_);
  sdl().SDL_RaiseWindow(window_);
}

void SdlWindow::setTitle(std::string_view title) { sdl().SDL_SetWindowTitle(window_, windows1252ToUtf8(title).c_str()); }

void SdlWindow::setFullScreen(bool fullScreen) {
  if (fullScreen == fullScreen_) return;
  // If SDL refuses the change, fullScreen_ keeps its value and nothing else changes.
  if (sdl().SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullScreen_ = fullScreen;
  // Leaving full screen sets the windowed size from the current scale, which setScale may have
  // changed while in full screen.
  if (!fullScreen) {
    const Size media = picture_.size();
    sdl().SDL_SetWindowSize(window_, media.width * scale_, media.height * scale_);
  }
  sizeChanged();
}

int SdlWindow::largestScale() const {
  // If SDL cannot tell the window's display (a negative index), display 0 is used.
  return largestScaleOn(std::max(0, sdl().SDL_GetWindowDisplayIndex(window_)), picture_.size());
}

// Cursors made before keep the size they were made at; the guide makes its own once, at the
// start, after the remembered scale is back.
void SdlWindow::setScale(int scale) {
  scale = clampWindowScale(scale, largestScale());
  if (scale == scale_) return;
  scale_ = scale;
  if (fullScreen_) return;  // the window takes the size when full screen ends
  const Size media = picture_.size();
  sdl().SDL_SetWindowSize(window_, media.width * scale_, media.height * scale_);
  sizeChanged();
}

Size SdlWindow::desktopSize() const {
  SDL_DisplayMode mode{};
  const int display = std::max(0, sdl().SDL_GetWindowDisplayIndex(window_));
  // Falls back to the media size if the display mode cannot be read.
  if (sdl().SDL_GetDesktopDisplayMode(display, &mode) != 0) return picture_.size();
  return {mode.w, mode.h};
}

void SdlWindow::sizeChanged() {
  int width = 0;
  int height = 0;
  sdl().SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Size media = picture_.size();
  placement_ = placePicture(media, {width, height}, !fullScreen_);
  // Whole factors stay sharp; a fractional full-screen scale is smoothed instead of having
  // uneven pixels.
  const bool whole = placement_.width % media.width == 0 && placement_.height % media.height == 0;
  // For example, a placement 1440 pixels wide for a 640-wide picture gives 2.25, so it is drawn
  // with linear scaling.
  sdl().SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  render();
}

Point SdlWindow::toMedia(int windowX, int windowY) const {
  // Window coordinates are in points; the placement is in the renderer's pixels.
  int windowWidth = 0;
  int windowHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  sdl().SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  sdl().SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (windowWidth > 0 && windowHeight > 0 && (outputWidth != windowWidth || outputHeight != windowHeight)) {
    // For example, a window 800 points wide with 1600 output pixels maps x = 100 to 200; the long
    // long product cannot overflow.
    windowX = static_cast<int>(static_cast<long long>(windowX) * outputWidth / windowWidth);
    windowY = static_cast<int>(static_cast<long long>(windowY) * outputHeight / windowHeight);
  }
  return windowToMedia({windowX, windowY}, placement_, picture_.size());
}

void SdlWindow::uploadRect(const Rect& area) {
  const Size media = picture_.size();
  const SDL_Rect rect{area.x, area.y, area.width, area.height};
  const std::uint32_t* first = picture_.pixels().data() + static_cast<std::size_t>(area.y) * static_cast<std::size_t>(media.width) + static_cast<std::size_t>(area.x);
  // The pitch is a full picture row, media.width * 4 bytes, so SDL steps whole source rows from
  // the area's first pixel.
  sdl().SDL_UpdateTexture(texture_, &rect, first, media.width * 4);
}

void SdlWindow::drawCaret(bool inverted) {
  if (!caret_) return;
  const Size media = picture_.size();
  // The caret is clipped to the picture, so the upload and the loop below stay inside it.
  const Rect area = caret_->intersected({0, 0, media.width, media.height});
  if (area.isEmpty()) return;
  if (!inverted) {
    uploadRect(area);
    return;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t shown = picture_.pixels()[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(media.width) + static_cast<std::size_t>(area.x + x)];
      // XOR with 0x00FFFFFF inverts the three colour bytes and keeps the top byte; the caret is
      // hidden by uploading the original pixels again.
      pixels[static_cast<std::size_t>(y * area.width + x)] = shown ^ 0x00FFFFFFu;
    }
  }
  const SDL_Rect rect{area.x, area.y, area.width, area.height};
  sdl().SDL_UpdateTexture(texture_, &rect, pixels.data(), area.width * 4);
}

void SdlWindow::render() {
  // Black fills the bars around a placement smaller than the output.
  sdl().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl().SDL_RenderClear(renderer_);
  const SDL_Rect destination{placement_.x, placement_.y, placement_.width, placement_.height};
  sdl().SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
  sdl().SDL_RenderPresent(renderer_);
}

void SdlWindow::present(const std::uint32_t* pixels, int pitchBytes, std::span<const Rect> dirty) {
  // Only the areas that picture_.update returns are uploaded.
  for (const Rect& area : picture_.update(pixels, pitchBytes, dirty)) uploadRect(area);
  if (caretInverted_) drawCaret(true);  // the new picture may have covered it
  render();
}

void SdlWindow::repaint() {
  const Size media = picture_.size();
  uploadRect({0, 0, media.width, media.height});
  if (caretInverted_) drawCaret(true);
  render();
}

Result<CursorId> SdlWindow::createCursor(const CursorImage& image) {
  if (auto valid = image.validate(); !valid) return Error{valid.error()};
  // A cursor takes the scale current when it is made; later scale changes do not resize it.
  const CursorImage shown = scaled(image, scale_);
  SDL_Cursor* cursor = nullptr;
  // This path needs a width that is a multiple of 8; any other monochrome cursor takes the colour
  // path.
  if (shown.isMonochrome() && shown.width % 8 == 0) {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> mask;
    shown.toMonochromePlanes(data, mask);
    cursor = sdl().SDL_CreateCursor(data.data(), mask.data(), shown.width, shown.height, shown.hotX, shown.hotY);
  } else {
    std::vector<std::uint32_t> argb = shown.toArgb();
    // The surface uses argb's memory without copying it, so it is freed right after SDL makes the
    // cursor, while argb is still alive.
    SDL_Surface* surface = sdl().SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), shown.width, shown.height, 32, shown.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
      cursor = sdl().SDL_CreateColorCursor(surface, shown.hotX, shown.hotY);
      sdl().SDL_FreeSurface(surface);
    }
  }
  if (!cursor) return Error{sdlError("cannot make the cursor")};
  const CursorId id = nextCursor_++;
  cursors_.emplace(id, cursor);
  return id;
}

void SdlWindow::destroyCursor(CursorId cursor) {
  const auto found = cursors_.find(cursor);
  // Unknown ids and system cursor ids are ignored.
  if (found == cursors_.end() || cursor < kFirstProgramCursor) return;  // system cursors stay
  // If this cursor is current, the default becomes current before it is freed.
  if (sdl().SDL_GetCursor() == found->second) sdl().SDL_SetCursor(sdl().SDL_GetDefaultCursor());
  sdl().SDL_FreeCursor(found->second);
  cursors_.erase(found);
}

CursorId SdlWindow::systemCursor(SystemCursor shape) {
  const CursorId id = static_cast<CursorId>(shape) + 1;
  // Each system shape is made in SDL once and then reused by its id.
  if (cursors_.count(id)) return id;
  SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
  switch (shape) {
    case SystemCursor::arrow: system = SDL_SYSTEM_CURSOR_ARROW; break;
    case SystemCursor::wait: system = SDL_SYSTEM_CURSOR_WAIT; break;
    case SystemCursor::textBeam: system = SDL_SYSTEM_CURSOR_IBEAM; break;
    case SystemCursor::hand: system = SDL_SYSTEM_CURSOR_HAND; break;
  }
  // If SDL cannot make the cursor, the id is still returned, and setCursor then shows the default
  // cursor for it.
  if (SDL_Cursor* cursor = sdl().SDL_CreateSystemCursor(system)) cursors_.emplace(id, cursor);
  return id;
}

void SdlWindow::setCursor(CursorId cursor) {
  const auto found = cursors_.find(cursor);
  // Unknown ids show the default cursor.
  sdl().SDL_SetCursor(found != cursors_.end() ? found->second : sdl().SDL_GetDefaultCursor());
}

void SdlWindow::showCursor(bool visible) { sdl().SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlWindow::showCaret(const Rect& area) {
  // The old caret's area is restored before the new area replaces it.
  if (caret_ && caretInverted_) drawCaret(false);
  caret_ = area;
  // An unfocused window stores the caret without drawing it; the blink restarts with a full period
  // from now.
  caretInverted_ = focused_;
  nextBlinkMs_ = sdl().SDL_GetTicks() + kCaretBlinkMs;
  if (caretInverted_) drawCaret(true);
  render();
}

void SdlWindow::hideCaret() {
  if (!caret_) return;
  if (caretInverted_) drawCaret(false);
  caret_.reset();
  caretInverted_ = false;
  render();
}

void SdlWindow::focusChanged(bool focused) {
  focused_ = focused;
  if (!caret_) return;
  // The caret only shows in the window that has the focus.
  if (caretInverted_ != focused) {
    caretInverted_ = focused;
    drawCaret(focused);
    nextBlinkMs_ = sdl().SDL_GetTicks() + kCaretBlinkMs;
    render();
  }
}

std::optional<std::uint32_t> SdlWindow::blinkCaret() {
  if (!caret_ || !focused_) return std::nullopt;
  const std::uint32_t now = sdl().SDL_GetTicks();
  // The signed difference stays right when the tick count wraps; for example, due at 1000 with now
  // at 990 gives 10 ms.
  const auto left = static_cast<std::int32_t>(nextBlinkMs_ - now);
  if (left > 0) return static_cast<std::uint32_t>(left);
  caretInverted_ = !caretInverted_;
  drawCaret(caretInverted_);
  render();
  nextBlinkMs_ = now + kCaretBlinkMs;
  // After a flip, the full period remains until the next one.
  return kCaretBlinkMs;
}

}  // namespace platform
