// ScrolledTextDlg: the base of the dialogs that show one rich text in their "Text Layout
// Parameters", scrolled by their "Text Scroller": the arrow, page, Home and End keys and the
// wheel move the scroller, and the text follows it. A dialog composes its text in open and hands
// it to showText.
#pragma once

#include <string>

#include "framework/graphics/text/RichTextView.h"
#include "guide/controls/GuideDlg.h"

class ScrolledTextDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  void draw() override;
  const FormCommands* commands() const override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  const RichTextView& view() const { return view_; }

 protected:
  // Lays `text` out with the layout parameters `parameters`, sets the scroller to its range and
  // draws the dialog (its first draw came before the text was laid out).
  void showText(const Value& parameters, const std::string& text);
  // Draws the text alone over its part of the background.
  virtual void drawText();
  void followScroller();

  RichTextView view_;
};
