#include "guide/screens/AlbumMoreDlg.h"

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
#include "guide/shell/GuideApplication.h"
#include "guide/shell/PageText.h"

void AlbumMoreDlg::open(const Value& data) {
  Value previous = setCursor(waitCursor());
  GuideDlg::open(data);
  const kivTableObject* album = asTable(data);
  Value credit = album ? album->get("CREDIT") : kivNil;
  noCredits_ = !isString(credit) || stringView(credit).empty();
  std::string text;
  if (noCredits_) {
    GuideApplication* app = theGuide();
    text = pagetext::escapeRichText(app ? app->AppText("NoCredits", "No credits are listed for this album.")
                                        : std::string("No credits are listed for this album."));
  } else {
    // The disc builder writes the credits as rich text, like the album's reviews.
    text = stringView(credit);
  }
  // Without credits the message is grey: the layout parameters are copied with the grey colour
  // as the text colour.
  Value parameters = lookup("Text Layout Parameters");
  const kivTableObject* given = asTable(parameters);
  if (noCredits_ && given && !given->get("Gray Text Color").isNil()) {
    Value grey = makeTable();
    for (KIVINT i = 0; i < given->count(); ++i) asTable(grey)->put(given->keyAt(i), given->valueAt(i));
    asTable(grey)->put("Foreground Color", given->get("Gray Text Color"));
    parameters = grey;
  }
  showText(parameters, text);
  setCursor(previous);
}

