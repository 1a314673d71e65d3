/*
 * Registers the chart form and the day's anniversary dialog under their class names in a single
 * call.
 */
#include "guide/charts/ChartScreens.h"

#include "framework/forms/RegisterClass.h"
#include "guide/charts/QKChartForm.h"
#include "guide/charts/ThisDayDlg.h"

void registerChartScreens() {
  static constexpr ClassRegistration kClasses[] = {
      registration<QKChartForm>("QKChartForm"),
      registration<ThisDayDlg>("ThisDayDlg"),
  };
  registerAll(kClasses);
}
