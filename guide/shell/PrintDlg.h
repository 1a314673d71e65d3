// PrintDlg: asks before a screen is printed. It names what is about to be printed and offers the
// printer set-up; OK prints, Cancel does not.
#pragma once

#include "guide/controls/GuideDlg.h"

class PrintDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  // The data's "Job Description" is shown in the "Desc Label".
  void open(const Value& data) override;
  // "Print Setup" runs the printer set-up and the dialog stays; the rest are GuideDlg's.
  const FormCommands* commands() const override;
  // "Accepted", and "Graphics Enabled" as the dialog received it.
  Value result() override;

 private:
  Value graphics_;
};
