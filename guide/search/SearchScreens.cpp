/*
 * Registers the search screens: the results list viewer and the search dialog by name through one
 * table, then every criteria dialog through registerCriteriaDialogs.
 */
#include "guide/search/SearchScreens.h"

#include "framework/forms/RegisterClass.h"
#include "guide/search/CriteriaDlg.h"
#include "guide/search/ResultsListViewer.h"
#include "guide/search/SearchDlg.h"

void registerSearchScreens() {
  static constexpr ClassRegistration kClasses[] = {
      registration<kivResultsListViewer>("kivResultsListViewer"),
      registration<SearchDlg>("SearchDlg"),
  };
  registerAll(kClasses);
  registerCriteriaDialogs();
}
