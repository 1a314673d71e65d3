// ExitDlg: the question before the program ends. Its check box "Don't Show This Again" turns
// the question off for the next runs; "Product Catalog" and "OnLine" also count as leaving.
#pragma once

#include "guide/controls/GuideDlg.h"

class ExitDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;

  Value className() const override;
  Value newInstance(const Value& data) override;

  void open(const Value& data) override;
  void controlChosen(const Value& control) override;
  // "Accepted" and "Show Program Exit Dialog" (the check box, inverted).
  Value result() override;
};
