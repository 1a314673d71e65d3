// DlgMenuDlg: a select dialog that opens where its caller says, moved from its own origin by
// the open data's "X Offset" and "Y Offset" (a menu that drops from a button).
#pragma once

#include "guide/controls/SelectDlg.h"

class DlgMenuDlg : public SelectDlg {
 public:
  using SelectDlg::SelectDlg;


  void open(const Value& data) override;
  // The plain GuideDlg pointer moves: a drop-down menu opens no submenus.
  void mouseMove(KIVINT x, KIVINT y, KIVINT flags) override { GuideDlg::mouseMove(x, y, flags); }
};
