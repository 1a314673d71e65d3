/*
 * Opens the track-list dialog under a wait cursor and shows the album record's track text in the
 * dialog's layout parameters.
 */
#include "guide/screens/TrackListDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "guide/screens/AlbumForm.h"

void TrackListDlg::open(const Value& data) {
  // setCursor returns the cursor it replaced, which is put back once the text is shown.
  Value previous = setCursor(waitCursor());
  GuideDlg::open(data);
  const kivTableObject* t = asTable(data);
  // When the data is not a table, the track text is built from nil.
  showText(lookup("Text Layout Parameters"), AlbumForm::TrackText(t ? t->get("Current Record") : kivNil));
  setCursor(previous);
}

