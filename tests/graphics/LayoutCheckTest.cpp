/*
 * Tests the layout checker. Each case draws into a DrawingContext backed by a host that does
 * nothing, then passes the context's shown texts to checkLayout along with the origin, the screen
 * and an optional dialog rectangle. A case expects either no problem, or exactly one whose message
 * contains each listed fragment. A last test checks how the shown-texts record treats a control
 * drawn twice and a control painted over.
 */
#include "framework/graphics/text/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/graphics/drawing/DrawingContext.h"

namespace {

// A host that does nothing and returns fixed values: time and random are 0, flags are off and
// focus is always held.
class FakeHost : public GraphicsHost {
 public:
  void present(const gfx::IntRect&) override {}
  std::uint32_t now() override { return 0; }
  void waitUntil(std::uint32_t) override {}
  void startTimer(std::uint32_t) override {}
  void waitForTick() override {}
  void stopTimer() override {}
  std::uint32_t random() override { return 0; }
  bool flagSetting(std::string_view) override { return false; }
  bool hasFocus() override { return true; }
};

constexpr KIVINT kGrey = 0x808080;
const int kButton = 1;  // identities of the controls drawn below
const int kPanel = 2;

// A control as a form draws one: its ground, then its label (if any) in a box.
void drawButton(DrawingContext& dc, const void* id, const char* label, KIVINT x, KIVINT y, KIVINT w, KIVINT h) {
  dc.beginControl(id, "Close");
  dc.rectangleInColour(x, y, w, h, kGrey);
  // An empty label draws no text, leaving only the control's ground.
  if (*label) dc.drawText(label, x + 4, y + 2, w - 8, h - 4, 1, true);
  dc.endControl();
}

struct Case {
  const char* name;
  std::function<void(DrawingContext&)> draw;
  // When present, the dialog rectangle is passed to the checker as its dialog.
  std::optional<gfx::IntRect> dialog;
  // Each fragment must occur somewhere in the single problem reported.
  std::vector<std::string> expected;  // a part of each problem, in order; none for a sound layout
};

const std::vector<Case>& cases() {
  // The static table is built once, on first use, and then shared by every later call.
  static const std::vector<Case> table = {
      {"a label in its box and a button with its own label", [](DrawingContext& dc) {
         dc.drawText("Albums", 10, 10, 200, 30, 0, true);
         drawButton(dc, &kButton, "Close", 10, 60, 80, 28);
       }, std::nullopt, {}},
      {"a marked word drawn again over its own line", [](DrawingContext& dc) {
         dc.drawText("The Lamplighters", 10, 10, 0, 0, 0, false);
         const KIVINT left = dc.measureText("The ", dc.font()).width;
         dc.rectangleInColour(10 + left, 10, dc.measureText("Lamplighters", dc.font()).width, 14, kGrey);
         dc.drawText("Lamplighters", 10 + left, 10, 0, 0, 0, false);
       }, std::nullopt, {}},
      {"a text that wraps below its box", [](DrawingContext& dc) {
         // The text does not fit in 60x20, so the problem names both the text and its box.
         dc.drawText("View: Search results", 10, 10, 60, 20, 0, true);
       }, std::nullopt, {"the text \"View: Search results\"", "is cut by its box (10,10 60x20)"}},
      {"descenders under the clip", [](DrawingContext& dc) {
         // A clip only 8 pixels high counts as the text's box, and the text is cut by it.
         dc.setClip(10, 10, 200, 8);
         dc.drawText("Gypsy Jig", 10, 10, 0, 0, 0, false);
         dc.resetClip();
       }, std::nullopt, {"the text \"Gypsy Jig\"", "is cut by its box (10,10 200x8)"}},
      {"a line past the screen's edge", [](DrawingContext& dc) {
         // Starting at x 200, the long line runs past the 320-pixel screen.
         dc.drawText("Endgame: Singularity (Advanced Edition)", 200, 10, 0, 0, 0, false);
       }, std::nullopt, {"is cut by the screen (0,0 320x200)"}},
      {"a long title over the next row", [](DrawingContext& dc) {
         // The title wraps within its 120-wide box and reaches the row at y 26, where the second
         // text sits.
         dc.drawText("Pryce of Love: Singles 1979-1989", 10, 10, 120, 40, 0, true);
         dc.drawText("Glass Telephones", 10, 26, 0, 0, 0, false);
       }, std::nullopt, {"overlaps the text \"Glass Telephones\""}},
      {"a button drawn over a text", [](DrawingContext& dc) {
         dc.drawText("Credits and notes", 10, 64, 0, 0, 0, false);
         // The button covers x 40 to 120 from y 60, over the text at y 64, and has no label of its
         // own.
         drawButton(dc, &kButton, "", 40, 60, 80, 28);
       }, std::nullopt, {"the text \"Credits and notes\"", "overlaps the control \"Close\""}},
      {"a text drawn over a panel it sits in", [](DrawingContext& dc) {
         // The panel is drawn before the text, so the text on top of it is no problem.
         dc.beginControl(&kPanel, "Panel");
         dc.rectangleInColour(0, 0, 300, 100, kGrey);
         dc.endControl();
         dc.drawText("Notes", 10, 10, 0, 0, 0, false);
       }, std::nullopt, {}},
      {"a dialog's control past its edge", [](DrawingContext& dc) {
         // With the origin at (50,50), the button at (150,10) lands at (200,60). Its right edge at
         // 280 lies past the dialog's right edge at 250.
         dc.setOrigin(50, 50);
         drawButton(dc, &kButton, "", 150, 10, 80, 28);
       }, gfx::IntRect{50, 50, 200, 100}, {"the control \"Close\" (200,60 80x28) lies partly outside the dialog (50,50 200x100)"}},
      {"the page under a dialog is not the dialog's", [](DrawingContext& dc) {
         // The text is drawn before the origin moves and lies outside the dialog, and it is not
         // reported.
         dc.drawText("Page title that runs under the dialog", 10, 60, 0, 0, 0, false);
         dc.setOrigin(50, 50);
         drawButton(dc, &kButton, "OK", 10, 10, 80, 28);
       }, gfx::IntRect{50, 50, 200, 100}, {}},
  };
  return table;
}

TEST(LayoutCheck, FindsWhatIsCutOrOverlapsAndNothingElse) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    DrawingContext dc(host, 320, 200);
    c.draw(dc);
    LayoutScope scope;
    scope.origin = dc.origin();
    scope.screen = {0, 0, 320, 200};
    scope.dialog = c.dialog;
    // The scope takes the origin in force after drawing, the full 320x200 screen and the case's
    // dialog.
    const std::vector<std::string> problems = checkLayout(dc.shownTexts(), scope);
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? std::string() : problems.front());
      continue;
    }
    // Exactly one problem is required, and every expected fragment is looked for in that first
    // problem.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? std::string("none") : problems.back());
    for (const std::string& part : c.expected) EXPECT_NE(problems.front().find(part), std::string::npos) << problems.front();
  }
}

TEST(LayoutCheck, AControlDrawnAgainIsOneControlAndCoveringForgetsIt) {
  FakeHost host;
  DrawingContext dc(host, 320, 200);
  drawButton(dc, &kButton, "Close", 10, 10, 80, 28);
  // Drawing the same id again replaces the earlier record, so one control remains.
  drawButton(dc, &kButton, "Close", 10, 10, 80, 28);
  ASSERT_EQ(dc.shownTexts().controls().size(), 1u);
  EXPECT_EQ(dc.shownTexts().controls().front().area, (gfx::IntRect{10, 10, 80, 28}));
  EXPECT_EQ(dc.shownTexts().pieces().front().control, &kButton);
  // A rectangle drawn over the control's whole area removes both the control and the text pieces
  // recorded inside it.
  dc.rectangleInColour(0, 0, 100, 100, kGrey);
  EXPECT_TRUE(dc.shownTexts().controls().empty());
  EXPECT_TRUE(dc.shownTexts().pieces().empty());
}

}  // namespace
