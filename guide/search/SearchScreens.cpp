#include "guide/search/SearchScreens.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/search/ResultsListViewer.h"
#include "guide/search/SearchAlbumDlg.h"
#include "guide/search/SearchBandDlg.h"
#include "guide/search/SearchCategoryDlg.h"
#include "guide/search/SearchDlg.h"
#include "guide/search/SearchMediaDlg.h"
#include "guide/search/SearchReviewsDlg.h"
#include "guide/search/SearchShoppingListDlg.h"
#include "guide/search/SearchSongNameDlg.h"

void registerSearchScreens() {
  registerClass(new kivResultsListViewer(makeTable()));
  registerSearchDlg();
  registerSearchAlbumDlg();
  registerSearchBandDlg();
  registerSearchCategoryDlg();
  registerSearchSongNameDlg();
  registerSearchMediaDlg();
  registerSearchReviewsDlg();
  registerSearchShoppingListDlg();
}
