// The application window as a value (code 13): the platform's window showing the media area,
// and the drawing surface everything is drawn into. The platform scales and letter-boxes; the
// framework sees media coordinates only.
#pragma once

#include <memory>
#include <random>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/GraphicsHost.h"
#include "framework/object/Value.h"
#include "platform/core/window/Window.h"

class kivAppWindow final : public kivObject, public GraphicsHost {
 public:
  kivAppWindow(platform::Window* window, KIVINT mediaWidth, KIVINT mediaHeight);
  ~kivAppWindow() override;

  platform::Window* platformWindow() const { return window_; }
  DrawingContext& drawing() { return *drawing_; }
  KIVINT mediaWidth() const { return mediaWidth_; }
  KIVINT mediaHeight() const { return mediaHeight_; }
  bool isScreen() const { return true; }

  // Focus changes come through the event loop; the caret follows them.
  void setFocus(bool focused);
  // The window no longer exists (run's teardown); presenting after this does nothing.
  void destroyWindow() { window_ = nullptr; }

  // GraphicsHost.
  void present(const gfx::IntRect& area) override;
  std::uint32_t now() override;
  void waitUntil(std::uint32_t time) override;
  void startTimer(std::uint32_t periodMs) override;
  void waitForTick() override;
  void stopTimer() override;
  std::uint32_t random() override { return random_(); }
  bool flagSetting(std::string_view name) override;
  bool hasFocus() override { return focused_; }

 private:
  platform::Window* window_;
  KIVINT mediaWidth_;
  KIVINT mediaHeight_;
  bool focused_ = true;
  std::mt19937 random_;
  std::unique_ptr<DrawingContext> drawing_;
};

inline kivAppWindow* asAppWindow(const Value& v) {
  return v.type() == KIV_WINDOW_TYPE ? v.as<kivAppWindow>() : nullptr;
}
// The installed application's window, or null.
kivAppWindow* applicationWindow();
// The drawing surface of the application window, or null before the window exists.
DrawingContext* screenDrawing();
