// A graphics host for drawing without a window, in tests, benchmarks and fuzzers: nothing is
// shown, time stands still and no timer runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/graphics/drawing/GraphicsHost.h"

class QuietGraphicsHost : public GraphicsHost {
 public:
  explicit QuietGraphicsHost(bool focus = true, std::uint32_t randomValue = 0) : focus_(focus), random_(randomValue) {}

  void present(const gfx::IntRect&) override {}
  std::uint32_t now() override { return 0; }
  void waitUntil(std::uint32_t) override {}
  void startTimer(std::uint32_t) override {}
  void waitForTick() override {}
  void stopTimer() override {}
  std::uint32_t random() override { return random_; }
  bool flagSetting(std::string_view) override { return false; }
  bool hasFocus() override { return focus_; }

 private:
  bool focus_;
  std::uint32_t random_;
};
