/*
 * Shows one rich-text article in a RichTextView and keeps it in step with an optional "Text
 * Scroller" control, the PageTools overlay and the hand cursor over hot text. Both open and a
 * reopen for another article go through showArticle, which picks the text, lays it out and applies
 * the saved scroll; historyState writes the same keys that reopen and setScrollFrom read back.
 * Keys, wheel and scroller all end in view_.setScroll and a redraw, and when a scroller exists it
 * is moved first and its value copied into the view. hotCursor_ records whether this form changed
 * the cursor, so close and link clicks can put it back.
 */
#include "guide/screens/ArticleForm.h"

#include <string>

#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Error.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/Scroller.h"

namespace {

// Lines one step of the wheel scrolls the text.
constexpr KIVINT kWheelLines = 3;

// The cursor over hot text: the pointing hand the guide registers as "WaitCursor".
Value handCursor() {
  Value cursor = forms::findResourceQuietly("WaitCursor");
  // A resource of any other type, or none, falls back to the program's hand cursor.
  return cursor.type() == KIV_CURSOR_TYPE ? cursor : programCursor(kHandCursorId);
}

}  // namespace

Value ArticleForm::articleText() {
  Value inline_ = lookup("Article Text");
  // Inline "Article Text" is used only when the open data named no article of its own.
  if (isString(inline_) && !isString(article_)) return inline_;
  Value name = isString(article_) ? article_ : lookup("Article");
  if (!isString(name)) {
    // Both failures report through kivError and return nil, which showArticle turns into empty
    // text.
    kivError(messageWith("An ArticleForm needs \"Article\" or \"Article Text\": ", this->name()));
    return kivNil;
  }
  // When no media file is found, readWholeFile is not called and the same load error is reported.
  const auto path = findMediaFile(stringView(name));
  Value text = path ? readWholeFile(*path, true) : kivNil;
  if (text.isNil()) kivError(messageWith("Cannot load article: ", name));
  return text;
}

void ArticleForm::open(const Value& data) {
  GuideForm::open(data);
  // The form starts with no cursor change on record, so close will not reset a cursor it never
  // set.
  hotCursor_ = false;
  // Any change the tools make refreshes the scroller's range before the text is drawn again.
  tools_.attach(&view_, [this] {
    updateScroller();
    drawText();
  });
  showArticle(data);
  drawText();
}

void ArticleForm::reopen(const Value& data) {
  // Another article on the same screen (a help page's link to another) is laid out afresh.
  const kivTableObject* t = asTable(data);
  const Value* named = t ? t->find("Article") : nullptr;
  // A missing or non-string "Article" counts as the same article, so a history return keeps the
  // text and only restores the scroll.
  const bool other = named && isString(*named) && !(isString(article_) && stringView(article_) == stringView(*named));
  if (other) {
    showArticle(data);
    // The whole screen is repainted for the new article, not just the text.
    draw();
    return;
  }
  setScrollFrom(data);
  updateScroller();
  drawText();
}

void ArticleForm::showArticle(const Value& data) {
  const kivTableObject* t = asTable(data);
  const Value* named = t ? t->find("Article") : nullptr;
  const Value* text = t ? t->find("History Text") : nullptr;
  // Absent or non-string keys become nil, so a plain open drops an article or history text left
  // from an earlier open.
  article_ = named && isString(*named) ? *named : kivNil;
  historyText_ = text && isString(*text) ? *text : kivNil;
  // If the parameters are refused the old text stays, but scroll, tools and scroller are still
  // updated.
  if (view_.setParameters(lookup("Text Layout Parameters"))) {
    Value article = articleText();
    // A failed load still replaces the text with an empty string, so the previous article is not
    // shown.
    view_.setText(article.isNil() ? emptyString() : article);
  }
  setScrollFrom(data);
  // The tools hear of the new text before the scroller takes its range from the view.
  tools_.textChanged();
  updateScroller();
}

void ArticleForm::setScrollFrom(const Value& data) {
  const kivTableObject* t = asTable(data);
  const Value* v = t ? t->find(std::string_view("ScrollValue")) : nullptr;
  // Anything but an integer "ScrollValue" starts at the top.
  view_.setScroll(v && v->is(KIV_INT_TYPE) ? v->asInt() : 0);
}

void ArticleForm::close() {
  tools_.leave();
  // Only a cursor this form set is reset.
  if (hotCursor_) setCursor(kivNil);
  hotCursor_ = false;
  GuideForm::close();
}

Value ArticleForm::historyState() {
  Value state = makeTable();
  // The open data's history text wins over the screen's; the screen's name is the last fallback.
  Value text = isString(historyText_) ? historyText_ : lookup("History Text");
  asTable(state)->put("History Text", isString(text) ? text : name());
  asTable(state)->put("ScrollValue", makeInt(view_.scroll()));
  if (isString(article_)) asTable(state)->put("Article", article_);
  return state;
}

void ArticleForm::updateScroller() {
  Value scroller = forms::findResourceQuietly("Text Scroller");
  // Without a scroller control the view alone holds the position.
  if (scroller.type() != KIV_CONTROL_TYPE) return;
  kivPerform(scroller, makeString("SetMin"), makeInt(0));
  kivPerform(scroller, makeString("SetMax"), makeInt(view_.maxScroll()));
  kivPerform(scroller, makeString("SetPageInc"), makeInt(view_.pageLines()));
  kivPerform(scroller, makeString("SetValue"), makeInt(view_.scroll()));
}

void ArticleForm::followScroller() {
  Value scroller = forms::findResourceQuietly("Text Scroller");
  kivControlObject* c = asControl(scroller);
  Value value = c ? c->getProperty(c->propertyKey("Value")) : kivNil;
  // An unchanged or non-integer value skips the redraw.
  if (!value.is(KIV_INT_TYPE) || value.asInt() == view_.scroll()) return;
  view_.setScroll(value.asInt());
  drawText();
}

void ArticleForm::drawText() {
  DrawingContext* dc = forms::drawing();
  // Nothing is drawn without a drawing context or before a successful layout.
  if (!dc || !view_.isLaidOut()) return;
  view_.draw(*dc, backgroundImage());
  // The tools draw after the text, so their marks sit on top of it.
  tools_.drawOver(*dc);
}

void ArticleForm::draw() {
  GuideForm::draw();
  drawText();
}

const FormCommands* ArticleForm::commands() const {
  using D = ArticleForm;
  static const FormCommands table = FormCommands::of<D>("ArticleForm", GuideForm::commands(), {
      {"Scroller", &D::followScroller},
      {"Read Aloud", &D::readAloudCommand},
      {"Find", &D::findCommand},
  });
  return &table;
}

void ArticleForm::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  // Hit testing works in view coordinates, so the form's origin is subtracted.
  const Value target = view_.hotTargetAt(x - originX(), y - originY());
  if (isString(target)) {
    const kivTableObject* links = asTable(lookup("Links"));
    // Hot text with no entry in "Links", or a link without a form, falls through to the base
    // handler.
    const Value link = links ? resolve(links->get(target)) : kivNil;
    // A form by name, or a table of the form and the data it opens with.
    const kivTableObject* withData = asTable(link);
    const Value form = withData ? resolve(withData->get("Form")) : link;
    if (!form.isNil()) {
      // keep holds the form's own value for the rest of the call while goToForm leaves this
      // screen.
      Value keep = self();
      // The hand is cleared here along with the flag, so close does not reset the cursor again.
      setCursor(kivNil);
      hotCursor_ = false;
      goToForm(form, withData ? link : kivNil);
      return;
    }
  }
  GuideForm::mouseDown(x, y, flags, clicks);
}

void ArticleForm::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  // Controls see every move (a button the pointer leaves for the text must lose its rollover
  // look); the cursor changes only when the pointer crosses the edge of hot text.
  GuideForm::mouseMove(x, y, flags);
  // Checked after the base call, so controls always see the move first.
  const bool overHot = !view_.hotTargetAt(x - originX(), y - originY()).isNil();
  if (overHot != hotCursor_) {
    hotCursor_ = overHot;
    setCursor(overHot ? handCursor() : kivNil);
  }
}

void ArticleForm::keyDown(KIVINT character, KIVINT flags) {
  // The tools, such as the find box, get the key before scrolling does.
  if (tools_.key(character, flags)) return;
  // A null action means the key does not scroll; the range passed is 0 to the view's last scroll
  // position.
  const auto [action, data] = scrollKeyAction(character, 0, view_.maxScroll());
  if (!action) {
    GuideForm::keyDown(character, flags);
    return;
  }
  Value scroller = forms::findResourceQuietly("Text Scroller");
  if (scroller.type() == KIV_CONTROL_TYPE) {
    kivPerform(scroller, makeString(action), data);
    followScroller();
    return;
  }
  // Without a scroller the keys move the text themselves.
  const KIVINT now = view_.scroll();
  const KIVINT page = view_.pageLines();
  const KIVINT next = character == KIV_KEY_UP ? now - 1 : character == KIV_KEY_DOWN ? now + 1
                      : character == KIV_KEY_PAGE_UP ? now - page : character == KIV_KEY_PAGE_DOWN ? now + page
                      : data.asInt();
  view_.setScroll(next);
  // The text is redrawn only when the position really changed.
  if (view_.scroll() != now) drawText();
}

void ArticleForm::mouseWheel(KIVINT, KIVINT, KIVINT steps, KIVINT) {
  Value scroller = forms::findResourceQuietly("Text Scroller");
  if (kivControlObject* c = asControl(scroller)) {
    // The scroller follows the wheel and tells this form, which moves the text.
    c->wheel(steps * kWheelLines);
    return;
  }
  const KIVINT now = view_.scroll();
  // For example, one step back asks for three lines up.
  view_.setScroll(now + steps * kWheelLines);
  if (view_.scroll() != now) drawText();
}

