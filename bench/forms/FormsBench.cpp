// Pointer moves over a form of 50 controls, the work the program does most while the user only
// moves the mouse: the application hands each move to the current form, which hit-tests its
// controls in order, follows the rollover and sets the cursor. Three forms: plain controls
// (hit testing alone), buttons without a rollover picture, and buttons that show one (each
// change of control captures and draws 40 by 20 pixels and shows them). The moves sweep the
// screen in a fixed pattern, so every control is entered and left.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/forms/Forms.h"
#include "framework/forms/FormObject.h"
#include "framework/graphics/drawing/ContextImage.h"
#include "framework/graphics/GraphicsValues.h"
#include "framework/object/Notation.h"
#include "framework/object/Table.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/FrameworkLayers.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/GuideControls.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

constexpr int kControls = 50;

// A headless program with a window and the forms layer, and a form of 50 controls of `cls` in
// a 10 by 5 grid of 40 by 20 hot spots, 60 by 80 pixels apart.
class Program {
 public:
  Program(const std::string& cls, const std::string& extra) {
    platform::HeadlessOptions options;
    options.manualClock = true;
    options.messages = nullptr;
    platform_ = platform::createHeadlessPlatform(options);
    layers_ = std::make_unique<FrameworkLayers>(*platform_, ProgramDescription{}, FrameworkLayers::Options{false});
    registerGuideControls();
    if (!platform_->openWindow({})) std::abort();
    app_.window = Value::wrap(KIV_WINDOW_TYPE, new kivAppWindow(platform_->window(), 640, 480));
    asTable(app_.resources)->put("Roll", makeContextImage(gfx::Surface::create(40, 20, 0x00E0E0), kivNil));
    std::string controls;
    for (int i = 0; i < kControls; ++i) {
      const int x = 20 + (i % 10) * 60, y = 40 + (i / 10) * 80;
      controls += "(control (\"Class\" \"" + cls + "\") (\"Hot Spot\" (rect " + std::to_string(x) + " " +
                  std::to_string(y) + " 40 20)) " + extra + ")\n";
    }
    Value form = decodeText("(form (\"Resource Table\" (table (\"Control List\" (list " + controls + ")))))");
    app_.currentForm = form;
    asFormObject(form)->open(kivNil);
    // Across each row of controls and back through the gaps between rows.
    for (int row = 0; row < 5; ++row) {
      for (int x = 0; x < 640; x += 7) moves_.push_back({x, 50 + row * 80});
      for (int x = 639; x >= 0; x -= 11) moves_.push_back({x, 90 + row * 80});
    }
  }
  ~Program() {
    app_.currentForm = kivNil;
    app_.window = kivNil;
    app_.resources = kivNil;
    layers_.reset();
  }

  std::size_t sweep() {
    for (const auto& [x, y] : moves_) app_.pointerMove(x, y, 0);
    return moves_.size();
  }

 private:
  std::unique_ptr<platform::HeadlessPlatform> platform_;
  std::unique_ptr<FrameworkLayers> layers_;
  kivApplication app_;
  std::vector<std::pair<int, int>> moves_;
};

void sweepMoves(benchmark::State& state, const std::string& cls, const std::string& extra) {
  Program program(cls, extra);
  std::int64_t moves = 0;
  for (auto _ : state) moves += static_cast<std::int64_t>(program.sweep());
  state.SetItemsProcessed(moves);
}

void BM_PointerMovesOverPlainControls(benchmark::State& state) { sweepMoves(state, "kivControlObject", ""); }
BENCHMARK(BM_PointerMovesOverPlainControls);

void BM_PointerMovesOverButtons(benchmark::State& state) { sweepMoves(state, "kivButton", ""); }
BENCHMARK(BM_PointerMovesOverButtons);

void BM_PointerMovesOverButtonsWithRollover(benchmark::State& state) {
  sweepMoves(state, "kivButton", "(\"Rollover Image\" \"Roll\")");
}
BENCHMARK(BM_PointerMovesOverButtonsWithRollover);

}  // namespace
