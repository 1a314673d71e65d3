#include "guide/screens/VerticalPhotoDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"

Value VerticalPhotoDlg::className() const {
  static const Value name = makeString("VerticalPhotoDlg");
  return name;
}

Value VerticalPhotoDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new VerticalPhotoDlg(data)); }

void registerVerticalPhotoDlg() { registerClass(new VerticalPhotoDlg(makeTable())); }
