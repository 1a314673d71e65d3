// A shallow copy of a table, so that a dialog can work on criteria or a selection while the
// caller's table stays as it was until the dialog is accepted.
#pragma once

#include "framework/object/Table.h"

inline Value copyTable(const Value& table) {
  const kivTableObject* from = asTable(table);
  if (!from) return kivNil;
  Value copy = makeTable();
  kivTableObject* to = asTable(copy);
  for (KIVINT i = from->firstIndex(); i >= 0; i = from->nextIndex(i)) to->put(from->keyAt(i), from->valueAt(i));
  return copy;
}
