/*
 * Registers each listed screen and dialog class with the class registry, under the name a form
 * resource gives in "Class". All the entries sit in one static table that is handed to registerAll
 * in a single call. A new screen needs its header included and an entry added here, or this call
 * does not register it.
 */
#include "guide/screens/GuideScreens.h"

#include "framework/forms/RegisterClass.h"
#include "guide/screens/AlbumForm.h"
#include "guide/screens/AlbumMoreDlg.h"
#include "guide/screens/ArticleForm.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/BandMoreDlg.h"
#include "guide/screens/CategoryForm.h"
#include "guide/screens/DiscographyDlg.h"
#include "guide/screens/GenreGridForm.h"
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
  // The table is static and constexpr, so the entries are fixed at compile time rather than built
  // on each call.
  static constexpr ClassRegistration kClasses[] = {
      registration<ArticleForm>("ArticleForm"),
      registration<BandForm>("BandForm"),
      registration<AlbumForm>("AlbumForm"),
      registration<CategoryForm>("CategoryForm"),
      registration<GenreGridForm>("GenreGridForm"),
      registration<DiscographyDlg>("DiscographyDlg"),
      registration<BandMoreDlg>("BandMoreDlg"),
      registration<AlbumMoreDlg>("AlbumMoreDlg"),
      registration<TrackListDlg>("TrackListDlg"),
      registration<CreditsDlg>("CreditsDlg"),
      registration<PhotoDlg>("PhotoDlg"),
      registration<VerticalPhotoDlg>("VerticalPhotoDlg"),
      registration<HorizontalPhotoDlg>("HorizontalPhotoDlg"),
      registration<PlayDlg>("PlayDlg"),
      registration<NowPlayDlg>("NowPlayDlg"),
      registration<HorizonsDlg>("HorizonsDlg"),
      registration<MovieDlg>("MovieDlg"),
      registration<MovieForm>("MovieForm"),
  };
  registerAll(kClasses);
}
