// NowPrintingDlg: prints a job page by page while it shows which page is being printed. Each
// page gets the screen's header, one page of its print text and its footer; between pages the
// queued events are handled, so Escape or the cancel button stops the job after the page in
// progress, and the job is then abandoned rather than finished.
#pragma once

#include "guide/controls/GuideDlg.h"

class GuideForm;

class NowPrintingDlg : public GuideDlg {
 public:
  using GuideDlg::GuideDlg;


  // Prints the whole job of the print job table, then ends the dialog.
  void open(const Value& data) override;
  // Asks the job to stop after the page being printed.
  void cancelDialog() override;

  bool cancelled() const { return cancelled_ != 0; }
  // The pages printed by the last open.
  KIVINT pagesPrinted() const { return pagesPrinted_; }

 private:
  void showPage(KIVINT page, KIVINT pages);

  KIVINT cancelled_ = 0;
  KIVINT pagesPrinted_ = 0;
  Value pageFirst_;
  Value pageOf_;
};

// Hands every event waiting in the queue to the application, so the screen is redrawn and the
// buttons and keys work between the pages of a job. False when the program was asked to quit.
bool dispatchQueuedEvents();
