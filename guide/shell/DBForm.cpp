/*
 * Shows one database record as a laid-out, scrollable page of text, with hot links to other
 * screens, a favourite star and buttons that step between records. open attaches the page tools to
 * the view, takes the layout parameters and passes the data to reopen, which screens such as
 * ABDBForm override to choose their record. draw builds the article through ArticleText only until
 * it has been laid out, then paints the text and the star. Scrolling keeps scrollValue_, the view
 * and the "Text Scroller" control in step, going through the control when the screen has one.
 * Stepping a record changes recordNumber_, reloads, redraws and then records a history entry from
 * historyState, whose scroll keys reopen reads back.
 */
#include "guide/shell/DBForm.h"

#include <charconv>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/History.h"
#include "framework/forms/Perform.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/Scroller.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// Lines one step of the wheel scrolls the page.
constexpr KIVINT kWheelLines = 3;
// Ctrl+C as the keyboard delivers it.
constexpr KIVINT kCopyKey = 3;
// Ctrl+D as the character it types, after the key.
constexpr KIVINT kFavouriteCharacter = 4;

// The cursor over hot text: the pointing hand the guide registers as "WaitCursor".
Value handCursor() {
  // A missing resource, or one that is not a cursor, gives the program's own hand cursor instead.
  Value cursor = forms::findResourceQuietly("WaitCursor");
  return cursor.type() == KIV_CURSOR_TYPE ? cursor : programCursor(kHandCursorId);
}

// A link code's letter and number; false for anything that is not a letter and digits.
bool splitCode(std::string_view code, char* letter, KIVINT* number) {
  // Needs a letter and at least one digit, and at most eleven characters in all. For example
  // "A1234" gives 'A' and 1234; "A" is too short, "A12x" fails because parsing stops before the
  // end, and "A-5" parses but is refused as negative.
  if (code.size() < 2 || code.size() > 11) return false;
  *letter = code[0];
  long long n = 0;
  const auto [end, error] = std::from_chars(code.data() + 1, code.data() + code.size(), n);
  // Values above 0x7FFFFFFF are refused, so the cast below stays within the signed 32-bit range.
  if (error != std::errc() || end != code.data() + code.size() || n < 0 || n > 0x7FFFFFFF) return false;
  *number = static_cast<KIVINT>(n);
  return true;
}

}  // namespace

const FormCommands* DBForm::commands() const {
  // Built once, on the first call, with GuideForm's table passed as its base.
  static const FormCommands table = FormCommands::of<DBForm>("DBForm", GuideForm::commands(), {
      {"Previous Record", &DBForm::previousCommand},
      {"Next Record", &DBForm::nextCommand},
      {"Horizons", &DBForm::horizonsCommand},
      {"Scroller", &DBForm::scrollerCommand},
      {"More", &DBForm::moreCommand},
      {"Audio Clip", &DBForm::audioCommand},
      {"Video Clip", &DBForm::videoCommand},
      {"Artist Photo", &DBForm::photoCommand},
      {"Shopping List", &DBForm::shoppingListCommand},
      {"Favourite", &DBForm::favouriteCommand},
      {"Read Aloud", &DBForm::readAloudCommand},
      {"Find", &DBForm::findCommand},
  });
  return &table;
}

Database* DBForm::db() {
  GuideApplication* app = theGuide();
  // Null when no guide is running or when its database is not a Database.
  return app ? asDatabase(app->database()) : nullptr;
}

// An empty string when there is no record, or when the field is missing or is not a string.
std::string DBForm::recordText(std::string_view field) const {
  const kivTableObject* r = asTable(record_);
  Value v = r ? r->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

KIVINT DBForm::recordInt(std::string_view field, KIVINT fallback) const {
  const kivTableObject* r = asTable(record_);
  Value v = r ? r->get(field) : kivNil;
  // Any value that is not an int, including a missing record, gives the caller's fallback.
  return v.is(KIV_INT_TYPE) ? v.asInt() : fallback;
}

// Appends a space after every character, the last one included, so "ABC" becomes "A B C ".
std::string DBForm::SpaceOut(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out;
}

// --- Opening -------------------------------------------------------------------------------------

const DBForm::RecordScreen& DBForm::recordScreen() const {
  // The base screen names no table; screens override recordScreen to name theirs.
  static constexpr RecordScreen none{""};
  return none;
}

// tableName_ is what LoadRecord, HasNextRecord and FavouriteKey read, so it must be set before a
// record is loaded.
void DBForm::useRecordScreen() { tableName_ = makeString(recordScreen().table); }

Value DBForm::runScreenDialog(std::string_view name, const Value& data) {
  GuideApplication* app = theGuide();
  if (!app) return kivNil;
  // When the application lacks this screen as a dialog, it opens it as a screen and returns nil,
  // which callers treat the same as a cancelled dialog.
  if (!app->screenAvailable(name)) {
    app->openScreen(name, kivNil);
    return kivNil;
  }
  Value keep = self();
  return runDialog(makeString(name), data);
}

void DBForm::open(const Value& data) {
  // The descriptors are taken before GuideForm::open, and reopen comes last, after the scroller
  // has been reset.
  useRecordScreen();
  hotCursor_ = false;
  laidOut_ = false;
  scrollValue_ = 0;
  textTop_ = 0;
  // Changes the tools make redraw the page, but only once it has been laid out.
  tools_.attach(&view_, [this] { showToolsChange(); });
  tools_.setOtherTabSource([this] { return OtherTabText(); });
  GuideForm::open(data);
  // This fails when the screen lacks "Text Layout Parameters"; LayoutText tries again before each
  // layout.
  viewReady_ = view_.setParameters(lookup("Text Layout Parameters"));
  resetScroller();
  reopen(data);
}

void DBForm::showToolsChange() {
  // Before the first layout there is no page to scroll or redraw.
  if (!laidOut_) return;
  scrollValue_ = view_.scroll();
  updateScroller();
  DrawText();
}

void DBForm::reopen(const Value& data) {
  useRecordScreen();
  // A page opened from a search marks the search's words; any other visit marks nothing.
  const kivTableObject* given = asTable(data);
  const Value words = given ? given->get("Search Words") : kivNil;
  tools_.setSearchWords(isString(words) ? pagefind::searchWords(stringView(words)) : std::vector<std::string>());
  resetScroller();
  scrollValue_ = 0;
  textTop_ = 0;
  const kivTableObject* t = asTable(data);
  const Value scroll = t ? t->get("ScrollValue") : kivNil;
  const Value top = t ? t->get("m_TextY") : kivNil;
  // Both keys must be ints, or the page starts at the top. They are the ones historyState writes,
  // so returning to a history entry restores where its page was scrolled.
  if (scroll.is(KIV_INT_TYPE) && top.is(KIV_INT_TYPE)) {
    scrollValue_ = scroll.asInt();
    textTop_ = top.asInt();
  }
}

void DBForm::close() {
  tools_.leave();
  // Drops the hand cursor if the pointer was left over hot text.
  if (hotCursor_) setCursor(kivNil);
  hotCursor_ = false;
  GuideForm::close();
}

Value DBForm::historyState() {
  Value state = tableWith(kHistoryText, makeString("DBForm!!!"));
  kivTableObject* t = asTable(state);
  t->put("Record Number", makeInt(recordNumber_));
  t->put("Text Page", makeInt(textPage_));
  // Once laid out, the view's live scroll is saved; before that, the value reopen was given is
  // kept, so an unbuilt page does not lose it.
  t->put("ScrollValue", makeInt(laidOut_ ? view_.scroll() : scrollValue_));
  t->put("m_TextY", makeInt(textTop_));
  return state;
}

void DBForm::draw() {
  GuideForm::draw();
  // LayoutText sets laidOut_ and LoadRecord clears it, so the article is rebuilt exactly once for
  // each record loaded.
  if (!laidOut_) ArticleText();
  DrawText();
  ShowFavourite();
}

// --- The page ------------------------------------------------------------------------------------

bool DBForm::LinkExists(std::string_view code) {
  char letter = 0;
  KIVINT number = 0;
  Database* d = db();
  if (!d || !splitCode(code, &letter, &number)) return false;
  // 'A' and 'R' both name album IDs. A link exists when the lookup finds a record number of 0 or
  // more; for example "P42" looks up 42 under "NAME P_ID". Every other letter, 'G' included,
  // counts as missing.
  switch (letter) {
    case 'A':
    case 'R': return d->RecordNumberFor("ALBUM A_ID", makeInt(number)) >= 0;
    case 'P': return d->RecordNumberFor("NAME P_ID", makeInt(number)) >= 0;
    case 'C': return d->RecordNumberFor("CATEGORY GENRE", makeInt(number)) >= 0;
    default: return false;
  }
}

void DBForm::LayoutText(const std::string& text, const pagetext::LinkTable& links) {
  if (!viewReady_) viewReady_ = view_.setParameters(lookup("Text Layout Parameters"));
  if (!viewReady_) return;
  // An empty article is laid out as three spaces rather than as an empty string.
  view_.setText(makeString(text.empty() ? std::string("   ") : text));
  // Links are resolved against the new layout first; then the scroll is restored from
  // scrollValue_, which is 0 after a step or the history's value on return, and the scroller range
  // is taken from the view.
  pagetext::resolveLinks(view_.layout(), links);
  view_.setScroll(scrollValue_);
  tools_.textChanged();
  laidOut_ = true;
  updateScroller();
}

void DBForm::DrawText() {
  DrawingContext* dc = forms::drawing();
  // Nothing is drawn without a drawing context or before the view has been laid out.
  if (!dc || !view_.isLaidOut()) return;
  view_.draw(*dc, backgroundImage());
  tools_.drawOver(*dc);
}

void DBForm::DrawTextItem(std::string_view itemName, const Value& text, bool redraw) {
  GuideForm::DrawTextItem(itemName, text, redraw);
  DrawingContext* dc = forms::drawing();
  kivTableObject* item = asTable(resolve(lookup(itemName)));
  // This method only adds search-word marks on top of the base drawing, so without search words it
  // stops here.
  if (!dc || !item || tools_.searchWords().empty()) return;
  // Nil text means the item's own "Text" is what was drawn.
  const Value shown = text.isNil() ? resolve(item->get("Text")) : text;
  if (!isString(shown)) return;
  const gfx::IntRect r = forms::regionBox(resolve(item->get("Text Rect")));
  const Value font = resolve(item->get("Font"));
  const gfx::TextSize size = dc->measureText(stringView(shown), font);
  // Only a title on one line: where a wrapped one's words fall is the drawing's own business.
  if (size.width > r.width) return;
  pagefind::FoldedText folded;
  folded.use(stringView(shown));
  const MarkColours& colours = view_.markColours();
  // Clipped to the item's text rect so the marks cannot spill outside it, then that rect is
  // flushed.
  dc->setClip(r.x, r.y, r.width, r.height);
  for (const TextSpan& span : pagefind::findWordStarts(folded, tools_.searchWords()))
    TextMarks::paintSpan(*dc, stringView(shown), span, r.x, r.y, size.height, font,
                         colours.paint[std::size_t(MarkLayer::found)], colours.letters);
  dc->resetClip();
  forms::flushRelative(r.x, r.y, r.width, r.height);
}

Value DBForm::HotTargetAt(KIVINT x, KIVINT y) {
  if (!laidOut_) return kivNil;
  // The view works in page coordinates, so the form's origin is subtracted.
  return view_.hotTargetAt(x - originX(), y - originY());
}

bool DBForm::FollowLink(std::string_view code) {
  char letter = 0;
  KIVINT number = 0;
  GuideApplication* app = theGuide();
  // True means the click was handled, including the message for an unknown letter. False, for a
  // bad code or a 'G' link, lets mouseDown pass the click on to GuideForm.
  if (!app || !splitCode(code, &letter, &number)) return false;
  const char* form = nullptr;
  Value data;
  switch (letter) {
    case 'A':
    case 'R': form = kAlbumForm; data = tableWith("A_ID", makeInt(number)); break;
    case 'P': form = kBandForm; data = tableWith("P_ID", makeInt(number)); break;
    case 'C': form = kCategoryForm; data = tableWith("Genre Code", makeInt(number)); break;
    case 'G': return false;
    default:
      ShowMessage(makeString("Unknown Hyperlink Type"));
      return true;
  }
  Value keep = self();
  // The wait cursor shows while the screen opens; the page is being left, so the hot state is
  // cleared and the cursor goes back to the default rather than to the one before.
  Value previous = setCursor(waitCursor());
  hotCursor_ = false;
  app->openScreen(form, data);
  setCursor(kivNil);
  (void)previous;
  return true;
}

std::string DBForm::CitationTitle() { return recordText("NAME"); }

std::string DBForm::FavouriteKey() const {
  const std::string_view table = isString(tableName_) ? stringView(tableName_) : std::string_view();
  // The letter follows the table, and a category uses its GENRE field. For example an ALBUM record
  // with A_ID 17 gives "A17"; any other table, or a missing id, gives an empty key.
  const char* letter = table == "ALBUM" ? "A" : table == "NAME" ? "P" : table == "CATEGORY" ? "C" : nullptr;
  const char* field = table == "ALBUM" ? "A_ID" : table == "NAME" ? "P_ID" : "GENRE";
  const KIVINT key = recordInt(field, -1);
  if (!letter || key < 0) return {};
  return letter + std::to_string(key);
}

void DBForm::ShowFavourite() {
  GuideApplication* app = theGuide();
  Value star = forms::findResourceQuietly("Favourite Button");
  // Does nothing when the star control is missing or the services offer no isFavourite check.
  if (!app || star.type() != KIV_CONTROL_TYPE || !app->services().isFavourite) return;
  const std::string key = FavouriteKey();
  enableNamed("Favourite Button", !key.empty());
  // With no key the star is disabled and unselected; otherwise it is selected exactly when the key
  // is a favourite.
  kivPerform(star, makeString("Select"), makeBool(!key.empty() && app->services().isFavourite(*app, key)));
}

void DBForm::favouriteCommand() {
  GuideApplication* app = theGuide();
  const std::string key = FavouriteKey();
  if (!app || key.empty() || !app->services().toggleFavourite) return;
  Value keep = self();
  app->services().toggleFavourite(*app, key);
  ShowFavourite();
}

std::string DBForm::CopiedText() {
  // The page text, a blank line, then a citation. For example the title Blue, a PublicationName2
  // of Weekly and a Print Title of G give "Blue", Weekly, G.
  std::string text = pagetext::plainText(view_.layout());
  GuideApplication* app = theGuide();
  const std::string guide = app ? app->AppText("Print Title", "Orvella") : std::string("Orvella");
  const std::string title = CitationTitle();
  std::string citation = "\"" + title + "\"";
  Value pub = app ? app->AppTableEntry("PublicationName2") : kivNil;
  if (isString(pub)) citation += ", " + std::string(stringView(pub));
  citation += ", " + guide + ".";
  return text + "\n\n" + citation + "\n";
}

// --- Scrolling -----------------------------------------------------------------------------------

void DBForm::performOn(std::string_view control, std::string_view action, const Value& data) {
  Value c = forms::findResourceQuietly(control);
  // A missing control is skipped silently, so screens without a scroller still work.
  if (c.type() == KIV_CONTROL_TYPE) kivPerform(c, makeString(action), data);
}

void DBForm::resetScroller() {
  // The maximum goes to 0 before the value does, so the control never holds a value outside its
  // range.
  performOn("Text Scroller", "SetMax", makeInt(0));
  performOn("Text Scroller", "SetMin", makeInt(0));
  performOn("Text Scroller", "SetValue", makeInt(0));
}

void DBForm::updateScroller() {
  performOn("Text Scroller", "SetMin", makeInt(0));
  // The range runs from 0 to the view's last scroll line, the page increment is the number of
  // lines on a page, and the value is the current scroll.
  performOn("Text Scroller", "SetMax", makeInt(view_.maxScroll()));
  performOn("Text Scroller", "SetPageInc", makeInt(view_.pageLines()));
  performOn("Text Scroller", "SetValue", makeInt(view_.scroll()));
}

void DBForm::followScroller() {
  kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"));
  Value value = c ? c->getProperty(makeString("Value")) : kivNil;
  // A value that is not an int, or one the view already shows, causes no redraw.
  if (!value.is(KIV_INT_TYPE) || value.asInt() == view_.scroll()) return;
  view_.setScroll(value.asInt());
  scrollValue_ = view_.scroll();
  DrawText();
}

void DBForm::scrollBy(const char* action, const Value& data) {
  Value scroller = forms::findResourceQuietly("Text Scroller");
  if (scroller.type() == KIV_CONTROL_TYPE) {
    kivPerform(scroller, makeString(action), data);
    followScroller();
    return;
  }
  // Without a scroller the keys move the page themselves.
  const std::string_view a(action);
  const KIVINT now = view_.scroll();
  const KIVINT page = view_.pageLines();
  // ScrollUp and ScrollDown move one line and PageUp and PageDown move one page; any other action,
  // such as SetValue, takes data as the line. scrollValue_ is read back from the view, so it holds
  // whatever line the view accepted.
  const KIVINT next = a == "ScrollUp" ? now - 1 : a == "ScrollDown" ? now + 1 : a == "PageUp" ? now - page
                      : a == "PageDown" ? now + page : data.asInt();
  view_.setScroll(next);
  scrollValue_ = view_.scroll();
  if (view_.scroll() != now) DrawText();
}

void DBForm::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  // The page tools get the first pick of each key once the page has been laid out.
  if (laidOut_ && tools_.key(character, flags)) return;
  const bool alt = (flags & KIV_FLAG_ALT) != 0;
  // In the row of article tabs Left and Right move between the tabs, not through the records.
  if (focusShown() && !alt && (character == KIV_KEY_LEFT || character == KIV_KEY_RIGHT)) {
    kivControlObject* focused = asControl(activeControl_);
    if (focused && !focused->property("Tab Number").isNil()) {
      moveFocusToward(character == KIV_KEY_LEFT ? -1 : 1, 0);
      return;
    }
  }
  // Scroll keys are tried before record stepping; this call is given the view's last line as its
  // limit.
  if (const ScrollKey scroll = scrollKeyAction(character, 0, view_.maxScroll()); scroll.action) {
    scrollBy(scroll.action, scroll.data);
    return;
  }
  switch (character) {
    // Plain Left and Right step between records; with Alt they fall through to GuideForm.
    case KIV_KEY_LEFT:
      if (!alt) {
        PreviousRecord();
        return;
      }
      break;
    case KIV_KEY_RIGHT:
      if (!alt) {
        NextRecord();
        return;
      }
      break;
    // The control character and Ctrl with either case of C both copy the page with its citation.
    case kCopyKey:
      copyTextToClipboard(makeString(CopiedText()));
      return;
    default:
      if ((flags & KIV_FLAG_CONTROL) && (character == 'c' || character == 'C')) {
        copyTextToClipboard(makeString(CopiedText()));
        return;
      }
      if ((flags & KIV_FLAG_CONTROL) && (character == 'd' || character == 'D')) {
        favouriteCommand();
        return;
      }
      // The second delivery of Ctrl+D; the key has acted.
      if ((flags & KIV_FLAG_CONTROL) && character == kFavouriteCharacter) return;
      break;
  }
  GuideForm::keyDown(character, flags);
}

void DBForm::mouseWheel(KIVINT, KIVINT, KIVINT steps, KIVINT) {
  if (kivControlObject* c = asControl(forms::findResourceQuietly("Text Scroller"))) {
    // Each wheel step moves three lines, so two steps move six; a positive count scrolls further
    // down the page.
    c->wheel(steps * kWheelLines);
    return;
  }
  scrollBy("SetValue", makeInt(view_.scroll() + steps * kWheelLines));
}

// --- Pointer -------------------------------------------------------------------------------------

void DBForm::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  const Value target = HotTargetAt(x, y);
  // A hot link takes the click before GuideForm sees it.
  if (isString(target) && FollowLink(stringView(target))) return;
  GuideForm::mouseDown(x, y, flags, clicks);
}

void DBForm::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  GuideForm::mouseMove(x, y, flags);
  const bool overHot = isString(HotTargetAt(x, y));
  // The cursor and the rollover property change only when the pointer crosses into or out of hot
  // text.
  if (overHot == hotCursor_) return;
  hotCursor_ = overHot;
  putProperty(makeString("Hot Spot Rollover Cursor Active"), makeBool(overHot));
  setCursor(overHot ? handCursor() : kivNil);
}

// --- Records -------------------------------------------------------------------------------------

void DBForm::LoadRecord() {
  Database* d = db();
  // With no database the record is nil. Clearing laidOut_ makes the next draw rebuild the article.
  record_ = d ? d->GetRecord(tableName_, recordNumber_) : kivNil;
  laidOut_ = false;
}

// Records are numbered from 0 to CountOf minus 1; with 5 records, Next is allowed while
// recordNumber_ is 3 or less.
bool DBForm::HasPreviousRecord() { return recordNumber_ > 0; }

bool DBForm::HasNextRecord() {
  Database* d = db();
  return d && recordNumber_ + 1 < d->CountOf(tableName_);
}

void DBForm::recordStep(const Value& before) {
  GuideApplication* app = theGuide();
  // Only screens marked "Include In History" record their steps. With CorrectHistory the new state
  // is simply pushed; otherwise the entry being left is first updated from before.
  if (!isTrue(lookup("Include In History"))) return;
  if (app && app->AppFlag("CorrectHistory", false)) {
    pushHistory(name(), historyState());
  } else {
    // The entry of the record left keeps where its page was scrolled to.
    updateHistoryEntry(before);
    pushHistory(name(), historyState());
  }
  updateHistoryButtons();
}

void DBForm::PreviousRecord() {
  if (HasPreviousRecord()) stepRecord(-1);
}

void DBForm::NextRecord() {
  if (HasNextRecord()) stepRecord(1);
}

void DBForm::stepRecord(KIVINT delta) {
  Value keep = self();
  // Taken before the number changes, so it describes the record being left, with its scroll.
  Value before = historyState();
  Value previous = setCursor(waitCursor());
  recordNumber_ += delta;
  scrollValue_ = 0;
  resetScroller();
  LoadRecord();
  draw();
  forms::flushScreen();
  // This restores the cursor that was showing before the step, then records the history only after
  // the new page is on screen.
  setCursor(previous);
  recordStep(before);
}

void DBForm::enableNamed(std::string_view name, bool enable) {
  Value c = forms::findResourceQuietly(name);
  kivControlObject* control = asControl(c);
  // The control is only touched when its state would change.
  if (!control || control->isEnabled() == enable) return;
  control->setEnabled(enable);
}

void DBForm::UpdateRecordButtons() {
  enableNamed("Previous Record Button", HasPreviousRecord());
  enableNamed("Next Record Button", HasNextRecord());
}

void DBForm::showText(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  ShowMessage(makeString(app ? app->AppText(key, fallback) : std::string(fallback)));
}

// The dialogs these open come with the content dialogs; until then each says so.
void DBForm::ShowMore() { showText(kErrorNotAvailable, "This part of the guide is not on this disc."); }
void DBForm::PlayAudioClip() { showText(kErrorNotAvailable, "This part of the guide is not on this disc."); }
void DBForm::ShowPhoto() { showText(kErrorNotAvailable, "This part of the guide is not on this disc."); }
void DBForm::PlayVideoClip() { showText(kErrorNotAvailable, "This part of the guide is not on this disc."); }

bool DBForm::TextTooWide(std::string_view itemName, std::string_view text) {
  DrawingContext* dc = forms::drawing();
  kivTableObject* item = asTable(resolve(lookup(itemName)));
  if (!dc || !item) return false;
  const gfx::IntRect r = forms::regionBox(resolve(item->get("Text Rect")));
  // False when there is no drawing context or no item, so callers treat an unknown width as
  // fitting.
  return dc->measureText(text, resolve(item->get("Font"))).width > r.width;
}

std::string DBForm::BoldLabel(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  // The label is escaped so braces or backslashes in it cannot break the markup; a label of Genre
  // gives "{\b Genre}".
  return "{\\b " + pagetext::escapeRichText(app ? app->AppText(key, fallback) : std::string(fallback)) + "}";
}

void DBForm::horizonsCommand() {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value data = tableWith("PickAHitYourself", makeBool(true));
  const KIVINT pid = recordInt("P_ID", -1);
  // The current performer is left out of the picks when the record has a P_ID.
  if (pid >= 0) asTable(data)->put("ExcludeThisPID", makeInt(pid));
  Value result = runScreenDialog("HorizonsDlg", data);
  kivTableObject* r = asTable(result);
  // A cancelled dialog, or nil from a screen opened in its place, ends the command quietly.
  if (!r || !isTrue(r->get(kAccepted))) return;
  Value type = r->get("Jump Type");
  const std::string_view kind = isString(type) ? stringView(type) : std::string_view();
  // The accepted "Jump Type" picks the album or band screen, with the matching ID from the result.
  if (kind == "ALBUM") {
    app->openScreen(kAlbumForm, tableWith("A_ID", r->get("A_ID")));
  } else if (kind == "BAND") {
    app->openScreen(kBandForm, tableWith("P_ID", r->get("P_ID")));
  } else {
    ShowMessage(makeString("Invalid Jump Type"));
  }
}

void DBForm::shoppingListCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kShopListForm, kivNil);
}
