// PhotoDlg: the base of the photograph dialogs: an artist's photograph at the dialog's "Photo
// Offset X" and "Photo Offset Y" with its caption ("Photo Credits") in the text region, scrolled
// by the "Text Scroller". A press outside the "Caption Region" closes the dialog. A photograph
// that cannot be loaded leaves the caption alone.
#pragma once

#include "guide/screens/ScrolledTextDlg.h"

class PhotoDlg : public ScrolledTextDlg {
 public:
  using ScrolledTextDlg::ScrolledTextDlg;


  // {"Photo Path": image name, "Photo Credits": caption or nil}.
  void open(const Value& data) override;
  void draw() override;
  // Scrolling keys mean nothing here: the caption scrolls by its scroller alone.
  void keyDown(KIVINT character, KIVINT flags) override { GuideDlg::keyDown(character, flags); }
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;

  const Value& photo() const { return photo_; }

 protected:
  void drawText() override;
  void drawPhoto();

  Value photo_;
};

