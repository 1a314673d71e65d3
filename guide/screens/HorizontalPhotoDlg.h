// HorizontalPhotoDlg: the photograph dialog laid out for a landscape photograph (wider than 300 pixels).
#pragma once

#include "guide/screens/PhotoDlg.h"

class HorizontalPhotoDlg : public PhotoDlg {
 public:
  using PhotoDlg::PhotoDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;
};

void registerHorizontalPhotoDlg();
