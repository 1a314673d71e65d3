/*
 * Gives the landscape photograph dialog its class name and a factory, and registers a prototype
 * built from an empty table with the class registry.
 */
#include "guide/screens/HorizontalPhotoDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

Value HorizontalPhotoDlg::className() const {
  static const Value name = makeString("HorizontalPhotoDlg");
  return name;
}

Value HorizontalPhotoDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new HorizontalPhotoDlg(data)); }

void registerHorizontalPhotoDlg() { registerClass(new HorizontalPhotoDlg(makeTable())); }
