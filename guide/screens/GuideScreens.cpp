#include "guide/screens/GuideScreens.h"

#include "guide/screens/AlbumForm.h"
#include "guide/screens/AlbumMoreDlg.h"
#include "guide/screens/ArticleForm.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/BandMoreDlg.h"
#include "guide/screens/CategoryForm.h"
#include "guide/screens/DiscographyDlg.h"
#include "guide/screens/TrackListDlg.h"

void registerGuideScreens() {
  registerArticleForm();
  registerBandForm();
  registerAlbumForm();
  registerCategoryForm();
  registerDiscographyDlg();
  registerBandMoreDlg();
  registerAlbumMoreDlg();
  registerTrackListDlg();
}
