// The program's window on SDL2: a renderer and a streaming texture of the media area, drawn at
// a whole scale factor in a window, or letter-boxed full screen. The window keeps its own copy
// of the picture, so it can repaint on its own and draw the caret over it.
#pragma once

#include "platform/core/window/ShownPicture.h"
#include "platform/core/window/Window.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>

namespace platform {

class SdlWindow final : public Window {
 public:
  static Result<std::unique_ptr<SdlWindow>> create(const WindowOptions& options);
  ~SdlWindow() override;

  Size mediaSize() const override { return picture_.size(); }
  void show() override;
  void raise() override;
  void setTitle(std::string_view title) override;
  bool isFullScreen() const override { return fullScreen_; }
  void setFullScreen(bool fullScreen) override;
  void present(const std::uint32_t* pixels, int pitchBytes, std::span<const Rect> dirty) override;
  const std::vector<std::uint32_t>& shownPicture() const override { return picture_.pixels(); }
  Size desktopSize() const override;
  int scale() const override { return scale_; }
  int largestScale() const override;
  void setScale(int scale) override;

  Result<CursorId> createCursor(const CursorImage& image) override;
  void destroyCursor(CursorId cursor) override;
  CursorId systemCursor(SystemCursor shape) override;
  void setCursor(CursorId cursor) override;
  void showCursor(bool visible) override;
  void showCaret(const Rect& area) override;
  void hideCaret() override;

  // For the event source.
  std::uint32_t id() const;
  SDL_Window* sdlWindow() const { return window_; }
  Point toMedia(int windowX, int windowY) const;
  void repaint();                  // uploads the whole picture again and shows it
  void sizeChanged();              // the window or the screen changed size
  void focusChanged(bool focused);
  // Blinks the caret when it is due; the milliseconds until the next blink, if one is pending.
  std::optional<std::uint32_t> blinkCaret();

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, Size media, int scale);
  void uploadRect(const Rect& area);
  void drawCaret(bool inverted);
  void render();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  ShownPicture picture_;
  int scale_;
  bool fullScreen_ = false;
  Rect placement_;

  // System cursors take the ids 1 to 4; the program's own start here.
  static constexpr CursorId kFirstProgramCursor = 100;
  std::map<CursorId, SDL_Cursor*> cursors_;
  CursorId nextCursor_ = kFirstProgramCursor;

  std::optional<Rect> caret_;
  bool caretInverted_ = false;
  bool focused_ = false;
  std::uint32_t nextBlinkMs_ = 0;
};

}  // namespace platform
