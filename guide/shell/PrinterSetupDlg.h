// PrinterSetupDlg: the printer set-up. It lists the desktop's printers and "Save as PDF" (the
// only choice when no printer is installed), the paper sizes with the locale's first, and the
// file a PDF is saved to (empty: one named after the job in the home directory).
#pragma once

#include "framework/graphics/print/Printing.h"
#include "guide/controls/GuideDlg.h"

class PrinterSetupDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  // Data: "Printers" and "Papers" (lists of names), "Printer", "Paper" and "File" (the current
  // choice).
  void open(const Value& data) override;
  // "Accepted", and when accepted "Printer", "Paper" and "File" as the user left them.
  Value result() override;

  // Runs the dialog over `choice`, as the framework's printer set-up asks; false when it was
  // cancelled or the disc has no such dialog.
  static bool Run(printing::PrinterChoice& choice);
};
