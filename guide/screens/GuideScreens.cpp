#include "guide/screens/GuideScreens.h"

#include "guide/screens/ArticleForm.h"

void registerGuideScreens() { registerArticleForm(); }
