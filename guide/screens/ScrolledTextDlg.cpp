/*
 * Keeps the rich text view, its page tools and the "Text Scroller" control in step. showText lays
 * the text out and sets the scroller's range, followScroller copies the scroller's value into the
 * view and redraws, and showToolsChange works the other way round, moving the scroller to where
 * find or speech left the view.
 */
#include "guide/screens/ScrolledTextDlg.h"

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/Scroller.h"

void ScrolledTextDlg::showText(const Value& parameters, const std::string& text) {
  tools_.attach(&view_, [this] { showToolsChange(); });
  // When the parameters are not accepted the text is not set, yet the scroller is still set up
  // from the view's current range.
  if (view_.setParameters(parameters)) view_.setText(makeString(text));
  tools_.textChanged();
  if (Value scroller = forms::findResourceQuietly("Text Scroller"); scroller.type() == KIV_CONTROL_TYPE) {
    // A text that fits (a one-line caption) has nothing to scroll: no scroll bar is shown.
    if (kivControlObject* c = asControl(scroller)) c->putBoolProperty("Hidden", view_.maxScroll() == 0);
    kivPerform(scroller, makeString("SetMin"), makeInt(0));
    kivPerform(scroller, makeString("SetMax"), makeInt(view_.maxScroll()));
    kivPerform(scroller, makeString("SetPageInc"), makeInt(view_.pageLines()));
    // The value goes back to 0 on every showText, so a new text always starts at its top.
    kivPerform(scroller, makeString("SetValue"), makeInt(0));
  }
  draw();
}

void ScrolledTextDlg::showToolsChange() {
  if (Value scroller = forms::findResourceQuietly("Text Scroller"); scroller.type() == KIV_CONTROL_TYPE)
    kivPerform(scroller, makeString("SetValue"), makeInt(view_.scroll()));
  drawText();
}

void ScrolledTextDlg::close() {
  tools_.leave();
  GuideDlg::close();
}

void ScrolledTextDlg::draw() {
  GuideDlg::draw();
  drawText();
}

void ScrolledTextDlg::drawText() {
  DrawingContext* dc = forms::drawing();
  if (dc && view_.isLaidOut()) {
    gfx::Point previous = dc->setOrigin(originX(), originY());
    view_.draw(*dc, backgroundImage());
    tools_.drawOver(*dc);
    dc->setOrigin(previous.x, previous.y);
  }
}

void ScrolledTextDlg::followScroller() {
  kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"));
  Value value = c ? c->getProperty(makeString("Value")) : kivNil;
  // Nothing is redrawn when the scroller already matches the view, so a scroller command that
  // changes nothing costs no draw.
  if (!value.is(KIV_INT_TYPE) || value.asInt() == view_.scroll()) return;
  view_.setScroll(value.asInt());
  draw();
}

const FormCommands* ScrolledTextDlg::commands() const {
  using D = ScrolledTextDlg;
  static const FormCommands table = FormCommands::of<D>("ScrolledTextDlg", GuideDlg::commands(), {
      {"Scroller", &D::followScroller},
      {"Read Aloud", &D::readAloudCommand},
      {"Find", &D::findCommand},
  });
  return &table;
}

void ScrolledTextDlg::keyDown(KIVINT character, KIVINT flags) {
  // The page tools see each key first; only keys they do not take reach the scroll mapping.
  if (tools_.key(character, flags)) return;
  // The key is mapped against the range 0 to maxScroll; a key with no action, or a dialog whose
  // scroller is not a control, goes to the base dialog instead.
  const auto [action, data] = scrollKeyAction(character, 0, view_.maxScroll());
  Value scroller = forms::findResourceQuietly("Text Scroller");
  if (!action || scroller.type() != KIV_CONTROL_TYPE) {
    GuideDlg::keyDown(character, flags);
    return;
  }
  // The key acts on the scroller first, then followScroller carries the scroller's new value into
  // the view.
  kivPerform(scroller, makeString(action), data);
  followScroller();
}

void ScrolledTextDlg::mouseWheel(KIVINT, KIVINT, KIVINT steps, KIVINT) {
  // Each wheel step is passed to the scroller's wheel as three; the view itself is not scrolled
  // here.
  if (kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"))) c->wheel(steps * 3);
}
