// kivTextField: the one-line text entry of the guide (the search boxes and every typed input).
// It draws its own background, text, selection and caret, keeps its text in "String Value",
// and edits it with the keyboard and the mouse, with cut, copy and paste through the system
// clipboard and a one-step undo (a second undo redoes).
//
// A field holds at most "Max Length" characters when it has that key, and a field that does not
// scroll holds what fits its width: typing or pasting more keeps what fits and shows the refusal
// with a red frame until the next key, as it does for a character the code page cannot hold.
#pragma once

#include <array>
#include <vector>

#include "framework/forms/AppControl.h"
#include "framework/graphics/drawing/Geometry.h"
#include "guide/controls/ControlLooks.h"

class kivTextField : public AppControl {
 public:
  // The keys the control reads from its resource.
  const ControlProperties& properties() const override;
  using AppControl::AppControl;

  void attach() override;
  // "SelectAll".
  const ControlCommands& commands() const override;
  void draw() override;
  void drawHighlighted() override {}
  bool canActivate() const override { return true; }
  // Selects the whole text and shows the caret at its end.
  void activate() override;
  void deactivate() override;
  KIVINT key(KIVINT character, KIVINT flags) override;
  // It draws its own ring while it has the keyboard.
  bool drawsOwnFocus() const override { return true; }
  // The text-insertion cursor.
  Value cursor() override;
  Value rolloverEnter(KIVINT x, KIVINT y, KIVINT flags) override;
  void rolloverLeave(KIVINT x, KIVINT y, KIVINT flags, const Value& token) override;
  // Places the caret or selects with the mouse; never reports a choice.
  bool track(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  KIVINT hotSpotLeft() const override { return areaLeft_; }
  KIVINT hotSpotTop() const override { return areaTop_; }
  KIVINT hotSpotWidth() const override { return areaWidth_; }
  KIVINT hotSpotHeight() const override { return areaHeight_; }

  // The selection runs from `a` (the caret) to `b`; b < 0 means no selection.
  void setSelection(KIVINT a, KIVINT b);
  // Moves the caret end of the selection to `a`; the other end stays.
  void extendTo(KIVINT a);
  // Replaces the selection by `text`, keeping what the field's limits allow; the old text
  // becomes the undo text.
  void replaceSelection(std::string_view text);
  void undo();
  // The index of the next space at or after n (forward), or just after the space before n.
  KIVINT wordBoundary(KIVINT n, bool forward) const;

  std::string text() const;
  KIVINT caret() const { return caret_; }
  KIVINT anchor() const { return anchor_; }
  KIVINT otherEnd() const { return otherEnd_; }
  KIVINT length() const { return length_; }
  bool hasFocus() const { return active_ != 0; }
  // A keystroke or paste was refused since the last key.
  bool refused() const { return refused_; }
  const std::vector<int>& offsets() const { return offsets_; }

 private:
  // A put of "String Value": replaces the whole text (undoably) and leaves the caret at its end
  // when the field has the focus, at 0 otherwise.
  void writeText(const Value& value);
  // The hot spot and the text area inside its margin.
  gfx::IntRect hotSpotBox() const;
  gfx::IntRect textArea() const;
  // The text as drawn: "*" for every character in "Password Mode".
  std::string shownText(std::string_view text) const;
  int charWidth(unsigned char c);
  void measure(std::string_view shown);
  // The boundary nearest to x (form coordinates).
  KIVINT indexAt(KIVINT x);
  void showCaretNow();
  void hideCaretNow();
  void flush();
  void copySelection();
  void refuse();

  KIVINT areaLeft_ = 0, areaTop_ = 0, areaWidth_ = 0, areaHeight_ = 0;
  KIVINT caret_ = 0;
  KIVINT anchor_ = 0;
  KIVINT otherEnd_ = 0;
  KIVINT length_ = 0;
  Value undoText_;
  KIVINT undoAnchor_ = 0, undoOtherEnd_ = 0;
  KIVINT scroll_ = 0;
  KIVINT active_ = 0;
  std::vector<int> offsets_{0};
  Value cursorValue_;
  bool refused_ = false;
  // Widths of the code page's characters in the font last measured.
  Value measuredFont_;
  bool widthsKnown_ = false;
  std::array<int, 256> widths_{};
  looks::FocusRing ring_;
};

// The text field a value holds; reports the bad type for "kivTextFieldPointer(textFieldCtrl)" and
// gives null for anything else.
kivTextField* kivTextFieldPointer(const Value& v);
