// SystemDlg: the guide's system menu, a cascade menu whose picture has the shape its
// "Background Mask" gives it.
#pragma once

#include "guide/controls/CascadeMenuDlg.h"

class SystemDlg : public CascadeMenuDlg {
 public:
  using CascadeMenuDlg::CascadeMenuDlg;


  void open(const Value& data) override;
};
