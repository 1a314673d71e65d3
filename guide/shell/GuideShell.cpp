/*
 * Registers eight shell classes, each under its own class name, from one static table passed to
 * registerAll. They are the guide form, the contents screen, and the options, exit, history,
 * print, now-printing and printer-setup dialogs.
 */
#include "guide/shell/GuideShell.h"

#include "framework/object/Table.h"
#include "framework/forms/RegisterClass.h"
#include "guide/shell/ExitDlg.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/HistoryDlg.h"
#include "guide/shell/NowPrintingDlg.h"
#include "guide/shell/PrintDlg.h"
#include "guide/shell/PrinterSetupDlg.h"
#include "guide/shell/SystemOptionsDlg.h"
#include "guide/shell/TocForm.h"

void registerGuideShell() {
  static constexpr ClassRegistration kClasses[] = {
      registration<GuideForm>("GuideForm"),         registration<TocForm>("TocForm"),
      registration<SystemOptionsDlg>("SystemOptionsDlg"), registration<ExitDlg>("ExitDlg"),
      registration<HistoryDlg>("HistoryDlg"),       registration<PrintDlg>("PrintDlg"),
      registration<NowPrintingDlg>("NowPrintingDlg"), registration<PrinterSetupDlg>("PrinterSetupDlg"),
  };
  registerAll(kClasses);
}
