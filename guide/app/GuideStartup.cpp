/*
 * Puts the guide together. registerGuideClasses calls each library's registration in a fixed
 * order. guideServices fills a GuideServices with that registration and with lambdas for movies,
 * the on-line store, web-file removal and favourites, so the shell reaches them without depending
 * on those libraries. makeGuideApplication builds the application around those services.
 */
#include "guide/app/GuideStartup.h"

#include <string>
#include <utility>

#include "guide/charts/ChartScreens.h"
#include "guide/controls/GuideControls.h"
#include "guide/controls/GuideDialogs.h"
#include "guide/favourites/FavouriteMarks.h"
#include "guide/favourites/FavouritesClasses.h"
#include "guide/screens/CategoryForm.h"
#include "guide/screens/GuideScreens.h"
#include "guide/screens/PlayMovie.h"
#include "guide/search/SearchScreens.h"
#include "guide/shell/GuideShell.h"
#include "guide/shopping/BrowserHandoff.h"
#include "guide/shopping/ShoppingClasses.h"

void registerGuideClasses() {
  registerGuideControls();
  registerGuideDialogs();
  registerGuideScreens();
  registerGuideShell();
  registerChartScreens();
  registerShoppingClasses();
  registerFavouritesClasses();
  registerSearchScreens();
}

GuideServices guideServices() {
  GuideServices services;
  services.registerClasses = &registerGuideClasses;
  services.playMovie = [](std::string_view clip, const Value& nextForm, const Value& data) { PlayMovie(clip, nextForm, data); };
  services.goOnline = [](std::string_view command) {
    // With no guide application installed, the request is dropped.
    if (GuideApplication* app = theGuide()) BrowserHandoff(*app).goOnline(command);
  };
  services.openOnlinePage = [](std::string_view command) {
    GuideApplication* app = theGuide();
    if (!app) return;
    BrowserHandoff handoff(*app);
    const std::string url = handoff.onlineAddress(command);
    // Only an http or https address goes to the browser; anything else that onlineAddress returns,
    // an empty string included, is ignored.
    if (url.starts_with("http://") || url.starts_with("https://")) (void)handoff.OpenUrl(url);
  };
  services.removeWebFiles = [](GuideApplication& app) { BrowserHandoff::removeWebFiles(app); };
  // Each call makes a FavouriteMarks over the application, so no marks object is kept between
  // calls.
  services.isFavourite = [](GuideApplication& app, std::string_view key) { return FavouriteMarks(app).isFavourite(key); };
  services.toggleFavourite = [](GuideApplication& app, std::string_view key) { return FavouriteMarks(app).toggle(key); };
  return services;
}

std::unique_ptr<GuideApplication> makeGuideApplication(const Value& arguments, FrameworkLayers* layers) {
  return std::make_unique<GuideApplication>(arguments, layers, guideServices());
}
