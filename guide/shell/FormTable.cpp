/*
 * Holds the guide's fixed table of resource short names and class names, handed out whole in its
 * written order and searched by class name.
 */
#include "guide/shell/FormTable.h"

namespace {

// The row order is the order formTable hands out; each class name appears once, so the search's
// first match is the only one.
constexpr FormTableRow kFormTable[] = {
    {"toc", "TocForm"},           {"album", "AlbumForm"},
    {"attndlg", "AttentionDlg"},  {"slokcdlg", "ShopListOKCancelDlg"},
    {"addl", "AddlForm"},         {"moviefrm", "MovieForm"},
    {"clryndlg", "ClearYesNoDlg"}, {"creddlg", "CreditsDlg"},
    {"ad1dlg", "AdvertisementDlg"}, {"ad2dlg", "InstallOfferDlg"},
    {"traklist", "TrackListDlg"}, {"discdlg", "DiscographyDlg"},
    {"albmore", "AlbumMoreDlg"},  {"bandmore", "BandMoreDlg"},
    {"genres", "GenreGridForm"},  {"photodlg", "VerticalPhotoDlg"},
    {"widephto", "HorizontalPhotoDlg"}, {"moviedlg", "MovieDlg"},
    {"horizdlg", "HorizonsDlg"},  {"nowplay", "NowPlayDlg"},
    {"thisday", "ThisDayDlg"},    {"addalbum", "AddAlbumDlg"},
    {"shoplist", "ShopListForm"}, {"srchalbm", "SearchAlbumDlg"},
    {"srchband", "SearchBandDlg"}, {"srchcat", "SearchCategoryDlg"},
    {"srchsong", "SearchSongNameDlg"}, {"srchmdia", "SearchMediaDlg"},
    {"srchrevw", "SearchReviewsDlg"}, {"srchshop", "SearchShoppingListDlg"},
    {"navdlg", "NavDlg"},         {"addview", "AddAlbumViewDlg"},
    {"credsel", "CreditSelectDlg"}, {"viewdlg", "ViewMenuDlg"},
    {"catview", "CatViewDlg"},    {"printdlg", "PrintDlg"},
    {"nowprint", "NowPrintingDlg"}, {"sysopts", "SystemOptionsDlg"},
    {"category", "CategoryForm"}, {"qkchart", "QKChartForm"},
    {"srchdlg", "SearchDlg"},     {"band", "BandForm"},
    {"msgdlg", "MessageDlg"},     {"histdlg", "HistoryDlg"},
    {"sysdlg", "SystemDlg"},      {"exitdlg", "ExitDlg"},
    {"prnsetup", "PrinterSetupDlg"}, {"favlist", "FavouritesForm"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const FormTableRow> formTable() { return kFormTable; }

const FormTableRow* findFormTableRow(std::string_view className) {
  // A linear, case-sensitive compare of the whole name; a class not listed gives null.
  for (const FormTableRow& row : kFormTable) {
    if (className == row.className) return &row;
  }
  return nullptr;
}
