// CreditsDlg: the guide's own credits, from the system menu: the rich-text file named by the
// dialog's "Credits Text File" on the disc, scrolled by its "Text Scroller".
#pragma once

#include <string>

#include "guide/screens/ScrolledTextDlg.h"

class CreditsDlg : public ScrolledTextDlg {
 public:
  using ScrolledTextDlg::ScrolledTextDlg;


  void open(const Value& data) override;

  // The whole credits file as bytes; empty when it cannot be read.
  virtual std::string CreditsText();
};

