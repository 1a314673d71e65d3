/*
 * Adds one album to the shopping list kept in the application globals, after the user confirms.
 * When they are absent, the globals become a table and the saved list a new integer list. The kind
 * bits are masked off so that the list holds the plain identifier. An album already on the list,
 * or a full list, ends with a message before any question is asked. Only an accepted dialog adds
 * the album and writes the list back.
 */
#include "guide/shopping/AlbumOrder.h"

#include <algorithm>
#include <string>

#include "discformat/Database.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"

AlbumOrder::Outcome AlbumOrder::AddToShoppingList(KIVINT identifier) {
  // A negative identifier is turned down without any message.
  if (identifier < 0) return Outcome::declined;
  if (!asTable(app_.globals())) app_.globals() = makeTable();
  kivTableObject* globals = asTable(app_.globals());
  Value saved = globals->get("Shopping List");
  if (!asList(saved)) saved = makeList(4, 100, KIV_INT_ELEMENTS);
  ShoppingList list(asDatabase(app_.database()), ShoppingList::maximumFrom(app_.AppTableEntry("Shopping List Add Maximum")));
  // Masking happens before the duplicate test, so an album hit and its plain record number count
  // as the same album.
  identifier &= ShoppingList::kLowBits;
  const std::vector<KIVINT> present = ShoppingList::identifiersOf(saved);
  if (std::find(present.begin(), present.end(), identifier) != present.end()) {
    ShowMessage(makeString(app_.AppText("Album Already On Shoplist Text", "This album is already on your shopping list.")));
    return Outcome::alreadyThere;
  }
  if (list.isFull(static_cast<KIVINT>(present.size()))) {
    ShowMessage(makeString(app_.AppText("Add Albums: Too Many Albums 1", "The shopping list holds at most ") +
                           std::to_string(list.maximum()) + app_.AppText("Add Albums: Too Many Albums 2", " albums.")));
    return Outcome::full;
  }
  Value answer = runDialog(makeString("ShopListOKCancelDlg"),
                           makeString(app_.AppText("Album Add To Shoplist Text", "Add this album to your shopping list?")));
  kivTableObject* a = asTable(answer);
  if (!a || !isTrue(a->get("Accepted"))) return Outcome::declined;
  list.add(saved, identifier);
  // The list is put back under "Shopping List", so a list created above is saved as well.
  globals->put("Shopping List", saved);
  return Outcome::added;
}
