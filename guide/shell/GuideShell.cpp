#include "guide/shell/GuideShell.h"

#include "framework/graphics/print/Printing.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/shell/ExitDlg.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/HistoryDlg.h"
#include "guide/shell/NowPrintingDlg.h"
#include "guide/shell/PrintDlg.h"
#include "guide/shell/PrinterSetupDlg.h"
#include "guide/shell/SystemOptionsDlg.h"
#include "guide/shell/TocForm.h"

void registerGuideShell() {
  registerClass(new GuideForm(makeTable()));
  registerClass(new TocForm(makeTable()));
  registerClass(new SystemOptionsDlg(makeTable()));
  registerClass(new ExitDlg(makeTable()));
  registerClass(new HistoryDlg(makeTable()));
  registerClass(new PrintDlg(makeTable()));
  registerClass(new NowPrintingDlg(makeTable()));
  registerClass(new PrinterSetupDlg(makeTable()));
  // The framework's printer set-up is the guide's own dialog.
  printing::setSetupDialog(&PrinterSetupDlg::Run);
}
