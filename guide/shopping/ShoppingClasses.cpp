#include "guide/shopping/ShoppingClasses.h"

#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/shopping/AddAlbumDlg.h"
#include "guide/shopping/AlbumListViewer.h"
#include "guide/shopping/ShopListForm.h"

void registerShoppingClasses() {
  registerShopListForm();
  registerAddAlbumDlg();
  registerClass(new AlbumListViewer(makeTable()));
}
