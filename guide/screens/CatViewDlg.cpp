/*
 * Names the CatViewDlg form class, registers it, and creates new instances from data, wrapped as
 * form values.
 */
#include "guide/screens/CatViewDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

Value CatViewDlg::className() const {
  static const Value name = makeString("CatViewDlg");
  return name;
}

Value CatViewDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new CatViewDlg(data)); }

void registerCatViewDlg() { registerClass(new CatViewDlg(makeTable())); }
