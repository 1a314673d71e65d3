/*
 * Checks one form's or dialog's drawn layout. It keeps the texts with ink and the controls drawn
 * at the scope's origin. It then tests each text against the screen, its own box, the dialog,
 * every later text and each foreign control, and finally each control against the dialog. Problems
 * come back as sentences in the order found, with exact repeats dropped.
 */
#include "framework/graphics/text/LayoutCheck.h"

#include <algorithm>

namespace {

// Antialiased edges and italic overhangs may pass a box by a pixel without anything lost.
constexpr int kSlack = 1;
// Glyphs of neighbouring runs may touch; a meeting smaller than this is not an overlap.
constexpr int kLeastOverlap = 2;

std::string rectText(const gfx::IntRect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

// The excerpt is cut by bytes: a 60-byte text shows its first 48 bytes followed by "...".
std::string textName(const ShownTexts::Piece& piece) {
  constexpr std::size_t kLongest = 48;
  std::string text = piece.text;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return "the text \"" + text + "\" " + rectText(piece.ink);
}

std::string controlName(const ShownTexts::Control& control) {
  return "the control \"" + control.name + "\" " + rectText(control.area);
}

// An empty rectangle always passes. Slack widens the outer rectangle on every side, so with slack
// 1 a box at x = 10 still accepts ink that starts at x = 9.
bool within(const gfx::IntRect& inner, const gfx::IntRect& outer, int slack) {
  return inner.isEmpty() ||
         (inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
          inner.bottom() <= outer.bottom() + slack);
}

// The common part must be at least 2 by 2 pixels, so runs that meet along a 1-pixel edge are not
// reported.
bool overlaps(const gfx::IntRect& a, const gfx::IntRect& b) {
  const gfx::IntRect common = a.intersected(b);
  return common.width >= kLeastOverlap && common.height >= kLeastOverlap;
}

}  // namespace

std::vector<std::string> checkLayout(const ShownTexts& shown, const LayoutScope& scope) {
  std::vector<const ShownTexts::Piece*> texts;
  // Pieces with empty ink, such as blanks, cannot be cut or overlap, so they are left out.
  for (const auto& piece : shown.pieces())
    if (piece.origin == scope.origin && !piece.ink.isEmpty()) texts.push_back(&piece);
  std::vector<const ShownTexts::Control*> controls;
  for (const auto& control : shown.controls())
    if (control.origin == scope.origin) controls.push_back(&control);

  std::vector<std::string> problems;
  // Duplicates are found by a linear search, which keeps each problem once and keeps first-seen
  // order.
  const auto report = [&](std::string problem) {
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(std::move(problem));
  };

  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ShownTexts::Piece& text = *texts[i];
    // The box is checked only for ink that is on the screen, so each text reports at most one of
    // these two cuts.
    if (!within(text.ink, scope.screen, 0)) {
      report(textName(text) + " is cut by the screen " + rectText(scope.screen));
    } else if (!within(text.ink, text.box, kSlack)) {
      report(textName(text) + " is cut by its box " + rectText(text.box));
    }
    if (scope.dialog && !within(text.ink, *scope.dialog, 0))
      report(textName(text) + " lies partly outside the dialog " + rectText(*scope.dialog));
    // Each pair of texts is compared once, the earlier text being named first.
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (overlaps(text.ink, texts[j]->ink)) report(textName(text) + " overlaps " + textName(*texts[j]));
    }
    for (const ShownTexts::Control* control : controls) {
      // The text's own control never counts as an overlap.
      if (control->id == text.control || !overlaps(text.ink, control->area)) continue;
      // A control drawn first that holds the text whole is the ground it stands on.
      if (control->order < text.order && control->area.contains(text.ink)) continue;
      report(textName(text) + " overlaps " + controlName(*control));
    }
  }
  // Without a dialog, controls are not checked at all.
  if (scope.dialog) {
    for (const ShownTexts::Control* control : controls) {
      if (!within(control->area, *scope.dialog, 0))
        report(controlName(*control) + " lies partly outside the dialog " + rectText(*scope.dialog));
    }
  }
  return problems;
}
