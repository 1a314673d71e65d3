// AlbumMoreDlg: what the album screen's "More" shows: the album's credits, laid out in the
// dialog's "Text Layout Parameters" and scrolled by its "Text Scroller". An album without
// credits shows the application text "NoCredits" in the "Gray Text Color".
#pragma once

#include "framework/forms/GuideDlg.h"
#include "framework/graphics/RichTextView.h"

class AlbumMoreDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

  // The data is the album record.
  void open(const Value& data) override;
  void draw() override;
  void controlChosen(const Value& control) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  const RichTextView& view() const { return view_; }
  bool noCredits() const { return noCredits_; }

 private:
  void followScroller();
  RichTextView view_;
  bool noCredits_ = false;
};

void registerAlbumMoreDlg();
