// AlbumOrder: an album page's "Order Now": puts the shown album on the shopping list after the
// user confirms, unless the list is full (then it says so) or already holds it.
#pragma once

#include "framework/object/Value.h"
#include "guide/shopping/ShoppingList.h"

class GuideApplication;

class AlbumOrder {
 public:
  explicit AlbumOrder(GuideApplication& app) : app_(app) {}

  // What happened; nothing is asked for an album already on the list.
  enum class Outcome { added, alreadyThere, full, declined };
  Outcome AddToShoppingList(KIVINT identifier);

 private:
  GuideApplication& app_;
};
