#include <gtest/gtest.h>

#include "framework/object/Date.h"
#include "framework/object/String.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/DiscographyDlg.h"
#include "framework/object/Table.h"

namespace {

// The catalogue may list an artist's albums in any order; the discography goes by release.
TEST(Discography, ListsAlbumsInReleaseOrderWhateverTheCatalogueOrder) {
  const std::vector<std::pair<Value, KIVINT>> dated = {
      {makeDate(1994, 5, 2), 40},  {makeDate(1972, 3, 14), 11}, {kivNil, 7},
      {makeDate(1974), 12},        {makeDate(1974, 8, 1), 13},  {makeDate(1972, 3, 14), 10},
      {makeString("1980"), 8},
  };
  // A year alone comes before the dates within it; equal dates keep the catalogue's order; an
  // album without a date value is listed last.
  EXPECT_EQ(BandForm::InReleaseOrder(dated), (std::vector<KIVINT>{11, 10, 12, 13, 40, 7, 8}));
  EXPECT_TRUE(BandForm::InReleaseOrder({}).empty());
}

TEST(Discography, EachRowShowsTheYearAndTheTitleWithItsArticle) {
  Value album = makeTable();
  asTable(album)->put("TITLE", makeString("Lantern Years"));
  asTable(album)->put("T_ARTICLE", makeString("The"));
  asTable(album)->put("DATE", makeDate(1976, 11, 19));
  EXPECT_EQ(DiscographyDlg::RowFor(album), "1976  The Lantern Years");
  asTable(album)->put("T_ARTICLE", makeString(" "));
  asTable(album)->put("DATE", kivNil);
  EXPECT_EQ(DiscographyDlg::RowFor(album), "      Lantern Years");
}

}  // namespace
