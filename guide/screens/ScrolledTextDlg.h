// ScrolledTextDlg: the base of the dialogs that show one rich text in their "Text Layout
// Parameters", scrolled by their "Text Scroller": the arrow, page, Home and End keys and the
// wheel move the scroller, and the text follows it. A dialog composes its text in open and hands
// it to showText.
#pragma once

#include <string>

#include "framework/graphics/text/RichTextView.h"
#include "guide/controls/GuideDlg.h"
#include "guide/shell/PageTools.h"

class ScrolledTextDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  void draw() override;
  // Leaving the dialog closes the find bar and stops reading.
  void close() override;
  const FormCommands* commands() const override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  const RichTextView& view() const { return view_; }
  PageTools& tools() { return tools_; }

 protected:
  // Lays `text` out with the layout parameters `parameters`, sets the scroller to its range and
  // draws the dialog (its first draw came before the text was laid out).
  void showText(const Value& parameters, const std::string& text);
  // Draws the text alone over its part of the background.
  virtual void drawText();
  void followScroller();

  RichTextView view_;
  PageTools tools_;

 private:
  void readAloudCommand() { tools_.readAloud(); }
  void findCommand() { tools_.openFind(); }
  // The scroller put at the view's place after the find bar or the speech moved it.
  void showToolsChange();
};
