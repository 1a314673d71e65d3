#include "guide/screens/GuideScreens.h"

#include "guide/screens/AlbumForm.h"
#include "guide/screens/AlbumMoreDlg.h"
#include "guide/screens/ArticleForm.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/BandMoreDlg.h"
#include "guide/screens/CategoryForm.h"
#include "guide/screens/DiscographyDlg.h"
#include "guide/screens/TrackListDlg.h"
#include "guide/screens/CreditsDlg.h"
#include "guide/screens/PhotoDlg.h"
#include "guide/screens/VerticalPhotoDlg.h"
#include "guide/screens/HorizontalPhotoDlg.h"
#include "guide/screens/PlayDlg.h"
#include "guide/screens/NowPlayDlg.h"
#include "guide/screens/HorizonsDlg.h"
#include "guide/screens/MovieDlg.h"
#include "guide/screens/MovieForm.h"

void registerGuideScreens() {
  registerArticleForm();
  registerBandForm();
  registerAlbumForm();
  registerCategoryForm();
  registerDiscographyDlg();
  registerBandMoreDlg();
  registerAlbumMoreDlg();
  registerTrackListDlg();
  registerCreditsDlg();
  registerPhotoDlg();
  registerVerticalPhotoDlg();
  registerHorizontalPhotoDlg();
  registerPlayDlg();
  registerNowPlayDlg();
  registerHorizonsDlg();
  registerMovieDlg();
  registerMovieForm();
}
