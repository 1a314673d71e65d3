// HorizontalPhotoDlg: the photograph dialog laid out for a landscape photograph (wider than 300 pixels).
#pragma once

#include "guide/screens/PhotoDlg.h"

class HorizontalPhotoDlg : public PhotoDlg {
 public:
  using PhotoDlg::PhotoDlg;

};

