// AlbumMoreDlg: what the album screen's "More" shows: the album's credits, laid out in the
// dialog's "Text Layout Parameters" and scrolled by its "Text Scroller". An album without
// credits shows the application text "NoCredits" in the "Gray Text Color".
#pragma once

#include "guide/screens/ScrolledTextDlg.h"

class AlbumMoreDlg : public ScrolledTextDlg {
 public:
  using ScrolledTextDlg::ScrolledTextDlg;


  // The data is the album record.
  void open(const Value& data) override;

  bool noCredits() const { return noCredits_; }

 private:
  bool noCredits_ = false;
};

