// ExitDlg: the question before the program ends. Its check box "Don't Show This Again" turns
// the question off for the next runs; "Product Catalog" and "OnLine" also count as leaving.
#pragma once

#include "guide/controls/GuideDlg.h"

class ExitDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  void open(const Value& data) override;
  // "Product Catalog" starts the catalogue program on the disc, "OnLine" opens the store's page;
  // both end the dialog.
  const FormCommands* commands() const override;
  // "Accepted" and "Show Program Exit Dialog" (the check box, inverted).
  Value result() override;
 private:
  void productCatalogCommand();
  void onlineCommand();
};
