/*
 * Registers the shopping screen, the add-album dialog and the album list viewer under names, so
 * that resources can create them by name.
 */
#include "guide/shopping/ShoppingClasses.h"

#include "framework/forms/RegisterClass.h"
#include "guide/shopping/AddAlbumDlg.h"
#include "guide/shopping/AlbumListViewer.h"
#include "guide/shopping/ShopListForm.h"

void registerShoppingClasses() {
  static constexpr ClassRegistration kClasses[] = {
      registration<ShopListForm>("ShopListForm"),
      registration<AddAlbumDlg>("AddAlbumDlg"),
      registration<AlbumListViewer>("AlbumListViewer"),
  };
  registerAll(kClasses);
}
