// TrackListDlg: an album's track list, opened from its cover: each track's number, title (with
// its article), time, composer and performer, laid out in the dialog's "Text Layout Parameters"
// and scrolled by its "Text Scroller". Catalogue text is shown as written.
#pragma once

#include "guide/screens/ScrolledTextDlg.h"

class TrackListDlg : public ScrolledTextDlg {
 public:
  using ScrolledTextDlg::ScrolledTextDlg;


  // The data's "Current Record": the album record.
  void open(const Value& data) override;
};

