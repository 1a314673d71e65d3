// The window of headless runs: an off-screen media area that keeps the last presented picture
// for screenshots, and remembers what a real window would show (title, cursor, caret, full
// screen) so that tests can look.
#pragma once

#include "platform/core/window/ShownPicture.h"
#include "platform/core/window/Window.h"
#include "platform/core/window/WindowGeometry.h"

#include <map>
#include <optional>

namespace platform {

class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(const WindowOptions& options, Size desktop);

  Size mediaSize() const override { return picture_.size(); }
  void show() override { shown_ = true; }
  // Counts calls, so a test can see that a requested raise reached the window.
  void raise() override { ++raiseCount_; }
  void setTitle(std::string_view title) override { title_ = title; }
  bool isFullScreen() const override { return fullScreen_; }
  // Only a flag here; scale_ is left as it was, for when the window comes back.
  void setFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  void present(const std::uint32_t* pixels, int pitchBytes, std::span<const Rect> dirty) override;
  // The vector stays owned by picture_, and its contents change on the next present().
  const std::vector<std::uint32_t>& shownPicture() const override { return picture_.pixels(); }
  Size desktopSize() const override { return desktop_; }
  int scale() const override { return scale_; }
  int largestScale() const override;
  // largestScale() depends only on the media size and the desktop, both fixed at construction, so
  // a clamped scale stays valid.
  void setScale(int scale) override { scale_ = clampWindowScale(scale, largestScale()); }

  Result<CursorId> createCursor(const CursorImage& image) override;
  void destroyCursor(CursorId cursor) override;
  CursorId systemCursor(SystemCursor shape) override;
  void setCursor(CursorId cursor) override;
  void showCursor(bool visible) override { cursorVisible_ = visible; }
  void showCaret(const Rect& area) override { caret_ = area; }
  void hideCaret() override { caret_.reset(); }

  // What a real window would show now.
  const std::string& title() const { return title_; }
  bool isShown() const { return shown_; }
  int raiseCount() const { return raiseCount_; }
  // Counts every present() call, including ones whose rectangles all fell outside the area.
  int presentCount() const { return presentCount_; }
  CursorId currentCursor() const { return cursor_; }
  bool isCursorVisible() const { return cursorVisible_; }
  // Null for system ids and for destroyed or unknown ones; the pointer stays valid until that
  // cursor is destroyed.
  const CursorImage* cursorImage(CursorId cursor) const;
  std::optional<Rect> caret() const { return caret_; }

 private:
  ShownPicture picture_;
  Size desktop_;
  std::string title_;
  bool shown_ = false;
  bool fullScreen_;
  // The constructor overwrites this at once through setScale.
  int scale_ = 1;
  int raiseCount_ = 0;
  int presentCount_ = 0;
  std::map<CursorId, CursorImage> cursors_;
  // Program ids start at 100, clear of the system ids 1 to 4.
  CursorId nextCursor_ = 100;
  CursorId cursor_;
  bool cursorVisible_ = true;
  std::optional<Rect> caret_;
};

}  // namespace platform
