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

Value AlbumMoreDlg::className() const {
  static const Value name = makeString("AlbumMoreDlg");
  return name;
}

Value AlbumMoreDlg::newInstance(const Value& data) { return Value::wrap(KIV_FORM_TYPE, new AlbumMoreDlg(data)); }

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
  if (view_.setParameters(parameters)) view_.setText(makeString(text));
  if (Value scroller = forms::findResourceQuietly("Text Scroller"); scroller.type() == KIV_CONTROL_TYPE) {
    kivPerform(scroller, makeString("SetMin"), makeInt(0));
    kivPerform(scroller, makeString("SetMax"), makeInt(view_.maxScroll()));
    kivPerform(scroller, makeString("SetPageInc"), makeInt(view_.pageLines()));
    kivPerform(scroller, makeString("SetValue"), makeInt(0));
  }
  // The dialog's first draw came before the text was laid out.
  draw();
  setCursor(previous);
}

void AlbumMoreDlg::draw() {
  GuideDlg::draw();
  DrawingContext* dc = forms::drawing();
  if (dc && view_.isLaidOut()) {
    gfx::Point previous = dc->setOrigin(originX(), originY());
    view_.draw(*dc, backgroundImage());
    dc->setOrigin(previous.x, previous.y);
  }
}

void AlbumMoreDlg::followScroller() {
  kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"));
  Value value = c ? c->getProperty(makeString("Value")) : kivNil;
  if (!value.is(KIV_INT_TYPE) || value.asInt() == view_.scroll()) return;
  view_.setScroll(value.asInt());
  draw();
}

void AlbumMoreDlg::controlChosen(const Value& control) {
  kivControlObject* c = asControl(resolve(control));
  Value id = c ? resolve(c->property("Identifier")) : kivNil;
  if (isString(id) && stringView(id) == "Scroller") {
    followScroller();
    return;
  }
  GuideDlg::controlChosen(control);
}

void AlbumMoreDlg::keyDown(KIVINT character, KIVINT flags) {
  const char* action = nullptr;
  Value data;
  switch (character) {
    case KIV_KEY_UP: action = "ScrollUp"; break;
    case KIV_KEY_DOWN: action = "ScrollDown"; break;
    case KIV_KEY_PAGE_UP: action = "PageUp"; break;
    case KIV_KEY_PAGE_DOWN: action = "PageDown"; break;
    case KIV_KEY_HOME: action = "SetValue"; data = makeInt(0); break;
    case KIV_KEY_END: action = "SetValue"; data = makeInt(view_.maxScroll()); break;
    default: break;
  }
  Value scroller = forms::findResourceQuietly("Text Scroller");
  if (!action || scroller.type() != KIV_CONTROL_TYPE) {
    GuideDlg::keyDown(character, flags);
    return;
  }
  kivPerform(scroller, makeString(action), data);
  followScroller();
}

void AlbumMoreDlg::mouseWheel(KIVINT, KIVINT, KIVINT steps, KIVINT) {
  if (kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"))) c->wheel(steps * 3);
}

void registerAlbumMoreDlg() { registerClass(new AlbumMoreDlg(makeTable())); }
