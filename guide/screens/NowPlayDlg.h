// NowPlayDlg: plays one given excerpt (an "AUDIO CLIPS" record) once as it opens; the dialog
// then stays open for "Restart", "OK" and its other buttons.
#pragma once

#include "guide/screens/PlayDlg.h"

class NowPlayDlg : public PlayDlg {
 public:
  using PlayDlg::PlayDlg;


  void open(const Value& data) override;
  void keyDown(KIVINT character, KIVINT flags) override;
  void close() override;
};

