/*
 * Keeps in memory what a real window would show. Cursor ids 1 to 4 stand for the system shapes,
 * computed from the enum, and program cursors are kept in a map by id.
 */
#include "platform/null/HeadlessWindow.h"

namespace platform {

HeadlessWindow::HeadlessWindow(const WindowOptions& options, Size desktop)
    : picture_({options.mediaWidth, options.mediaHeight}),
      desktop_(desktop),
      title_(options.title),
      fullScreen_(options.fullScreen),
      cursor_(systemCursor(SystemCursor::arrow)) {
  // A scale of 0 or below picks the largest that fits; setScale then holds any value to
  // 1..largestScale().
  setScale(options.scale > 0 ? options.scale : largestScale());
}

// The whole desktop stands for the usable part: there are no panels off screen.
int HeadlessWindow::largestScale() const { return chooseWindowScale(picture_.size(), desktop_); }

void HeadlessWindow::present(const std::uint32_t* pixels, int pitchBytes, std::span<const Rect> dirty) {
  picture_.update(pixels, pitchBytes, dirty);
  ++presentCount_;
}

Result<CursorId> HeadlessWindow::createCursor(const CursorImage& image) {
  // A damaged image is refused with validate()'s message and gets no id.
  if (auto valid = image.validate(); !valid) return Error{valid.error()};
  const CursorId id = nextCursor_++;
  cursors_.emplace(id, image);
  return id;
}

void HeadlessWindow::destroyCursor(CursorId cursor) {
  cursors_.erase(cursor);
  // Destroying the current cursor falls back to the arrow, so cursor_ never names a removed image.
  if (cursor_ == cursor) cursor_ = systemCursor(SystemCursor::arrow);
}

CursorId HeadlessWindow::systemCursor(SystemCursor shape) { return static_cast<CursorId>(shape) + 1; }

void HeadlessWindow::setCursor(CursorId cursor) {
  const bool known = cursor >= 1 && cursor <= systemCursor(SystemCursor::hand);
  // An unknown id, 0 included, selects the arrow.
  cursor_ = (known || cursors_.count(cursor)) ? cursor : systemCursor(SystemCursor::arrow);
}

const CursorImage* HeadlessWindow::cursorImage(CursorId cursor) const {
  const auto found = cursors_.find(cursor);
  return found == cursors_.end() ? nullptr : &found->second;
}

}  // namespace platform
