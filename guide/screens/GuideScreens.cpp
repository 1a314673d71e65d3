#include "guide/screens/GuideScreens.h"

#include "guide/screens/AlbumForm.h"
#include "guide/screens/ArticleForm.h"
#include "guide/screens/BandForm.h"
#include "guide/screens/CategoryForm.h"

void registerGuideScreens() {
  registerArticleForm();
  registerBandForm();
  registerAlbumForm();
  registerCategoryForm();
}
