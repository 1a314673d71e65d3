#include "guide/shell/GuideShell.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/shell/ExitDlg.h"
#include "guide/shell/GuideForm.h"
#include "guide/shell/HistoryDlg.h"
#include "guide/shell/SystemOptionsDlg.h"
#include "guide/shell/TocForm.h"
#include "guide/charts/QKChartForm.h"
#include "guide/shopping/ThisDayDlg.h"

void registerGuideShell() {
  registerClass(new GuideForm(makeTable()));
  registerClass(new TocForm(makeTable()));
  registerClass(new SystemOptionsDlg(makeTable()));
  registerClass(new ExitDlg(makeTable()));
  registerClass(new HistoryDlg(makeTable()));
  registerQKChartForm();
  registerThisDayDlg();
}
