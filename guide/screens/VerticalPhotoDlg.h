// VerticalPhotoDlg: the photograph dialog laid out for a portrait photograph (300 pixels wide or less).
#pragma once

#include "guide/screens/PhotoDlg.h"

class VerticalPhotoDlg : public PhotoDlg {
 public:
  using PhotoDlg::PhotoDlg;

};

