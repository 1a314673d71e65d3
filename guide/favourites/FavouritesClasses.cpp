/*
 * Registers FavouritesForm and FavouriteListViewer under their own class names, so resources can
 * name them.
 */
#include "guide/favourites/FavouritesClasses.h"

#include "framework/forms/RegisterClass.h"
#include "guide/favourites/FavouriteListViewer.h"
#include "guide/favourites/FavouritesForm.h"

void registerFavouritesClasses() {
  static constexpr ClassRegistration kClasses[] = {
      registration<FavouritesForm>("FavouritesForm"),
      registration<FavouriteListViewer>("FavouriteListViewer"),
  };
  registerAll(kClasses);
}
