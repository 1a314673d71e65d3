/*
 * Gives the genre menu its class name and a factory, and registers a prototype built from an empty
 * table with the class registry.
 */
#include "guide/screens/CategoryMenu.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

Value CategoryMenu::className() const {
  static const Value name = makeString("CategoryMenu");
  return name;
}

Value CategoryMenu::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new CategoryMenu(data)); }

void registerCategoryMenu() { registerClass(new CategoryMenu(makeTable())); }
