#include "guide/charts/ChartScreens.h"

#include "guide/charts/QKChartForm.h"
#include "guide/charts/ThisDayDlg.h"

void registerChartScreens() {
  registerQKChartForm();
  registerThisDayDlg();
}
