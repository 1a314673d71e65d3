/*
 * Runs a form as a modal dialog over the current screen. openOffset loads the resources, sizes the
 * dialog and places it inside the media area, lays the veil, captures the screen under the
 * dialog's rectangle and draws it. close puts that capture back, lifts the veil and restores the
 * drawing origin it found. While the dialog is open, a press outside it beeps and a press in the
 * drag area moves it. Escape, or a control whose "Action" is "close", sets done_, which isDone
 * reports. The saved background follows the dialog while it is dragged, so close restores the
 * screen at the dialog's last position.
 */
#include "framework/forms/DialogObject.h"

#include <algorithm>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Builtins.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

namespace {

constexpr KIVINT kPointerEvents =
    KIV_EVENT_POINTER_MOVE | KIV_EVENT_BUTTON_DOWN | KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP;

// The pointer stays this far inside the media area while a dialog is dragged, so a dialog can
// never be dropped where its drag area cannot be reached again.
constexpr KIVINT kDragMargin = 10;

}  // namespace

kivDialogObject::kivDialogObject(const Value& data) : kivFormObject(data) {}

// A class registered with its own maker answers the form's registered name; a plain dialog answers
// its own class name, made once.
Value kivDialogObject::className() const {
  if (identity_.make) return kivFormObject::className();
  static const Value name = makeString("kivDialogObject");
  return name;
}

Value kivDialogObject::newInstance(const Value& data) {
  // A registered class builds through the form's maker; otherwise a plain dialog is made from the
  // data.
  if (identity_.make) return kivFormObject::newInstance(data);
  return Value::wrap(KIV_FORM_TYPE, new kivDialogObject(data));
}

void kivDialogObject::controlChosen(const Value& control) {
  if (runControlCommand(control)) return;
  Value chosen;
  kivControlObject* c = controlOf(control, &chosen);
  if (!c) return;
  Value action = c->property("Action");
  if (isString(action) && stringView(action) == "close") endDialog();
}

void kivDialogObject::open(const Value&) { openOffset(0, 0); }

void kivDialogObject::openOffset(KIVINT dx, KIVINT dy) {
  loadResources();
  controlList_ = lookup("Control List");

  // The background image's size, when there is one, wins over "Width" and "Height".
  Value bg = lookupImage("Background Image");
  if (const kivImageObject* image = asImage(bg)) {
    width_ = image->width();
    height_ = image->height();
  } else {
    width_ = kivIntValue(lookup("Width"));
    height_ = kivIntValue(lookup("Height"));
  }
  // Required: a dialog without them reports the integer reading's error.
  originX_ = kivIntValue(lookup("Origin X")) + dx;
  originY_ = kivIntValue(lookup("Origin Y")) + dy;
  // A menu opened at the pointer near the screen's edge is moved back onto the screen whole.
  originX_ = std::max<KIVINT>(0, std::min<KIVINT>(originX_, getIntSetting("MediaWidth", 640) - width_));
  // With a 640-wide media area and a 200-wide dialog, an "Origin X" of 500 becomes min(500, 440) =
  // 440. A dialog wider than the media area gets a negative bound, and the max pins it at 0.
  originY_ = std::max<KIVINT>(0, std::min<KIVINT>(originY_, getIntSetting("MediaHeight", 480) - height_));

  if (DrawingContext* dc = forms::drawing()) {
    // The capture is taken in screen coordinates; the origin found here is what close restores.
    const gfx::Point previous = dc->setOrigin(0, 0);
    savedOriginX_ = previous.x;
    savedOriginY_ = previous.y;
    // The veil is laid before the capture, so the saved background already holds the veiled
    // screen, and restoring it on close leaves the veil until it is lifted.
    if (veilsScreen()) veil_.lay(*dc);
    savedBackground_ = dc->captureRect(originX_, originY_, width_, height_);
  }
  // Cleared before drawing, so a dialog opened again starts undone.
  done_ = 0;
  if (DrawingContext* dc = forms::drawing()) dc->setOrigin(originX_, originY_);
  // A click that opened the dialog must not also land on it.
  discardEvents(kPointerEvents);
  draw();
  activate();
  // A veil changes the whole screen, so all of it is flushed; otherwise only the dialog's
  // rectangle, relative to the origin just set.
  if (veil_.isLaid()) forms::flushScreen();
  else forms::flushRelative(0, 0, width_, height_);
}

void kivDialogObject::close() {
  deactivate();
  activeControl_ = kivNil;
  DrawingContext* dc = forms::drawing();
  // Nothing is put back when the open found no drawing context. The capture is drawn at the
  // dialog's own origin, which is still set here.
  if (dc && !savedBackground_.isNil()) {
    dc->drawImage(savedBackground_, 0, 0, 0, 0, 0, 0);
    if (!veil_.isLaid()) forms::flushRelative(0, 0, width_, height_);
  }
  // The screen from before the veil holds no dialog wherever it was dragged.
  if (dc) veil_.lift(*dc);
  savedBackground_ = kivNil;
  // Unloading drops the control list and the active control before the previous origin comes back.
  unloadResources();
  if (dc) dc->setOrigin(savedOriginX_, savedOriginY_);
}

void kivDialogObject::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  // Holds a reference so the dialog outlives whatever a chosen control does.
  Value keep = self();
  // Both edges count as inside, in screen coordinates.
  const bool inside = x >= originX_ && x <= originX_ + width_ && y >= originY_ && y <= originY_ + height_;
  if (inside) {
    Value dragRect = lookup("Drag Rect");
    // The drag area is a region in dialog coordinates, hence the subtraction of the origin.
    if (dragRect.type() == KIV_REGION_TYPE && kivContainsPoint(dragRect, x - originX_, y - originY_)) {
      dragDialog(x, y);
      return;
    }
    kivFormObject::mouseDown(x, y, flags, clicks);
    return;
  }
  static const Value beepKey = makeString("Dialog Beep Sound");
  // A press outside the dialog does nothing but sound. The property may hold a sound or something
  // loadSound turns into one; anything else stays silent.
  if (hasProperty(beepKey)) {
    Value sound = getProperty(beepKey);
    if (sound.type() != KIV_SOUND_TYPE) sound = loadSound(sound, true);
    if (sound.type() == KIV_SOUND_TYPE) kivPlay(sound);
  }
}

void kivDialogObject::keyDown(KIVINT character, KIVINT flags) {
  // 27 is Escape; it ends the dialog and never reaches the controls.
  if (character == 27) {
    endDialog();
    return;
  }
  kivFormObject::keyDown(character, flags);
}

void kivDialogObject::dragDialog(KIVINT x, KIVINT y) {
  Value keep = self();
  // The active control gives up the focus for the drag and is activated again at the end.
  deactivate();
  DrawingContext* dc = forms::drawing();
  const KIVINT startX = originX_;
  const KIVINT startY = originY_;
  Value picture;
  if (dc) {
    dc->setOrigin(0, 0);
    // The dialog's own picture: drawn in the corner with its origin at (0, 0), captured, and
    // the corner put back, all before anything reaches the window.
    Value corner = dc->captureRect(0, 0, width_, height_);
    // With the origin at 0 the form draws into the top-left corner, and the corner's own pixels
    // are restored right after the capture.
    originX_ = originY_ = 0;
    draw();
    picture = dc->captureRect(0, 0, width_, height_);
    dc->drawImage(corner, 0, 0, 0, 0, 0, 0);
    originX_ = startX;
    originY_ = startY;
  }
  // Drag events queued before the loop are dropped, so the dialog follows only movement from here
  // on.
  discardEvents(KIV_EVENT_DRAG);
  const KIVINT mediaWidth = dc ? dc->mediaWidth() : getIntSetting("MediaWidth", 640);
  const KIVINT mediaHeight = dc ? dc->mediaHeight() : getIntSetting("MediaHeight", 480);
  for (;;) {
    // Waits with no time limit; the button-up event, or anything that is not a drag, ends the
    // loop.
    kivEvent e = nextEvent(KIV_EVENT_DRAG | KIV_EVENT_BUTTON_UP, -1);
    if (e.kind != KIV_EVENT_DRAG) break;
    // The pointer is held 10 pixels inside the media area: on a 640-wide area an x of 700 becomes
    // 630. The max keeps the range valid when the area is narrower than 20.
    const KIVINT px = std::clamp(e.x, kDragMargin, std::max(kDragMargin, mediaWidth - kDragMargin));
    const KIVINT py = std::clamp(e.y, kDragMargin, std::max(kDragMargin, mediaHeight - kDragMargin));
    const gfx::IntRect before{originX_, originY_, width_, height_};
    // The screen under the old position is put back before the origin moves. The new origin keeps
    // the press's offset inside the dialog: origin = pointer + (startX - x).
    if (dc) dc->drawImage(savedBackground_, originX_, originY_, 0, 0, 0, 0);
    originX_ = px + (startX - x);
    originY_ = py + (startY - y);
    if (!dc) continue;
    // The screen under the new position is saved before the picture covers it, so savedBackground_
    // matches where the dialog now is.
    savedBackground_ = dc->captureRect(originX_, originY_, width_, height_);
    dc->drawImage(picture, originX_, originY_, 0, 0, 0, 0);
    // Only the union of the old and new rectangles is flushed each step.
    const gfx::IntRect shown = before.united({originX_, originY_, width_, height_});
    dc->flush(shown.x, shown.y, shown.width, shown.height);
  }
  // The drawing origin follows the dialog to where it was dropped.
  if (dc) dc->setOrigin(originX_, originY_);
  activate();
}

kivDialogObject* asDialog(const Value& v) {
  // Forms of other classes give null through the dynamic_cast.
  return v.type() == KIV_FORM_TYPE ? dynamic_cast<kivDialogObject*>(v.object()) : nullptr;
}
