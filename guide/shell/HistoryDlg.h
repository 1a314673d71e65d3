// HistoryDlg: the screens the user has seen, newest first, in the list viewer "History List".
// The screen that runs it jumps to the chosen entry when the dialog is accepted.
#pragma once

#include "guide/controls/GuideDlg.h"

class HistoryDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  // "Accepted", "Jump Form", "Jump Table" and "Jump Index" (the history position chosen).
  Value result() override;

 private:
  // The history position of the chosen row, or -1.
  KIVINT chosenPosition();
};
