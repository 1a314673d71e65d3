// MovieDlg: a video clip played in a small dialog at its "Movie Offset X" and "Movie Offset Y".
// F1 shows help; any other key or a press stops the clip and closes the dialog; the dialog ends
// by itself when the clip does.
#pragma once

#include "guide/controls/GuideDlg.h"

class MovieDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  // {"Movie Path": path}.
  void open(const Value& data) override;
  void mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) override;
  void close() override;

  const Value& movie() const { return movie_; }

 private:
  Value movie_;
};

