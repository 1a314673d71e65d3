/*
 * Adapts the application window to the graphics host: it presents the drawing surface through the
 * platform window and hands timing, timer and focus requests to the runtime's clock and event
 * queue.
 */
#include "framework/runtime/AppWindow.h"

#include "framework/runtime/Application.h"
#include "framework/runtime/Runtime.h"

kivAppWindow::kivAppWindow(platform::Window* window, KIVINT mediaWidth, KIVINT mediaHeight)
    : window_(window),
      mediaWidth_(mediaWidth),
      mediaHeight_(mediaHeight),
      random_(20261213u),
      drawing_(std::make_unique<DrawingContext>(*this, mediaWidth, mediaHeight)) {}

kivAppWindow::~kivAppWindow() = default;

void kivAppWindow::setFocus(bool focused) {
  focused_ = focused;
  drawing_->focusChanged();
}

void kivAppWindow::present(const gfx::IntRect& area) {
  if (!window_) return;
  const gfx::Surface& screen = drawing_->screen();
  platform::Rect dirty{area.x, area.y, area.width, area.height};
  // The whole surface is passed from its first row with a stride of the pitch times 4; only `area`
  // is marked dirty.
  window_->present(screen.row(0), screen.pitch() * 4, std::span<const platform::Rect>(&dirty, 1));
}

std::uint32_t kivAppWindow::now() { return kivNow(); }

void kivAppWindow::waitUntil(std::uint32_t time) {
  // For example, a target of 5 just after the clock wrapped to 0xFFFFFFFE differs by 7, which is
  // positive, so the window pumps events for 7.
  std::uint32_t current = kivNow();
  // Compared by difference: the clock wraps.
  if (static_cast<std::int32_t>(time - current) > 0) pumpFor(time - current);
}

void kivAppWindow::startTimer(std::uint32_t periodMs) { ::startTimer(periodMs); }

void kivAppWindow::waitForTick() { nextEvent(KIV_EVENT_TICK, -1); }

void kivAppWindow::stopTimer() {
  ::stopTimer();
  // Ticks already queued are dropped, so none reach `tick` after the timer stops.
  discardEvents(KIV_EVENT_TICK);
}

bool kivAppWindow::flagSetting(std::string_view name) { return getFlagSetting(name, false); }

kivAppWindow* applicationWindow() {
  kivApplication* app = theApplication();
  // Null when no application is installed or its `window` value is not a window.
  return app ? asAppWindow(app->window) : nullptr;
}

DrawingContext* screenDrawing() {
  kivAppWindow* w = applicationWindow();
  return w ? &w->drawing() : nullptr;
}
