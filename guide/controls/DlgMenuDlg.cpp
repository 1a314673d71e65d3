/*
 * Opens a select dialog shifted by the open data's "X Offset" and "Y Offset" when both keys are
 * present, and as any guide dialog otherwise.
 */
#include "guide/controls/DlgMenuDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"

void DlgMenuDlg::open(const Value& data) {
  const kivTableObject* t = asTable(data);
  if (t && t->contains(makeString("X Offset")) && t->contains(makeString("Y Offset"))) {
    openOffset(kivIntValue(t->get("X Offset")), kivIntValue(t->get("Y Offset")));
    // GuideDlg::open, which clears the flag, is skipped on this path, so it is cleared here;
    // finishOpen then runs for both paths.
    accepted_ = false;
  } else {
    GuideDlg::open(data);
  }
  finishOpen(data);
}
