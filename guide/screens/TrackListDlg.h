// TrackListDlg: an album's track list, opened from its cover: each track's number, title (with
// its article), time, composer and performer, laid out in the dialog's "Text Layout Parameters"
// and scrolled by its "Text Scroller". Catalogue text is shown as written.
#pragma once

#include "framework/forms/GuideDlg.h"
#include "framework/graphics/RichTextView.h"

class TrackListDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

  // The data's "Current Record": the album record.
  void open(const Value& data) override;
  void draw() override;
  void controlChosen(const Value& control) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) override;

  const RichTextView& view() const { return view_; }

 private:
  void followScroller();
  RichTextView view_;
};

void registerTrackListDlg();
