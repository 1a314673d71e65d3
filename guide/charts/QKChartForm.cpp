/*
 * The chart screen: one chart's rows from the database in a scrollable table, with a title date, a
 * note line, year, month and day combo boxes with Go, previous and next buttons, links from names
 * to their pages, history entries and printing. initMembers reads the layout tables and fills the
 * year and month boxes; onUpdate turns a state ("Date", "DisplayIndex") into onNewChart, which
 * asks ChartData for the chart covering the date and hands its record to showRecord. showRecord
 * sets record_, current_, rows_ and links_, then redraws title, note, scroller, rows, combos and
 * buttons. While kind_ is none, drawing, scrolling and link finding do nothing.
 */
#include "guide/charts/QKChartForm.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/TextFit.h"
#include "framework/forms/History.h"
#include "framework/forms/Perform.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Cursor.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/Scroller.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;
using charts::ChartDate;

namespace {

// "Date" and "DisplayIndex" are the keys of the state tables that history and Go hand to onUpdate;
// the others name the form's controls and note item.
constexpr const char* kDate = "Date";
constexpr const char* kDisplayIndex = "DisplayIndex";
constexpr const char* kYearCombo = "YearCombo";
constexpr const char* kMonthCombo = "MonthCombo";
constexpr const char* kDayCombo = "DayCombo";
constexpr const char* kScroller = "Scroller";
constexpr const char* kGoButton = "Go Button";
constexpr const char* kPreviousButton = "Previous Record Button";
constexpr const char* kNextButton = "Next Record Button";
constexpr const char* kNoteItem = "Chart Note";
// Linked names sit in a cell a little taller than the text, so the pointer finds them easily.
constexpr KIVINT kLinkSlack = 6;
constexpr KIVINT kWhite = 0xFFFFFF;

// The entry is passed through resolve before its type is tested; a null table, a missing key or a
// non-integer value gives the fallback.
KIVINT intIn(kivTableObject* table, std::string_view key, KIVINT fallback) {
  Value v = table ? resolve(table->get(key)) : kivNil;
  return v.type() == KIV_INT_TYPE ? v.asInt() : fallback;
}

// Columns are placed in form coordinates, as the chart's rectangle is.
gfx::IntRect column(kivTableObject* placement, std::string_view x, std::string_view w, const gfx::IntRect& chart) {
  // x and width come from the placement table, 0 when absent; y and height are the chart
  // rectangle's, so every column spans the chart's full height.
  return {intIn(placement, x, 0), chart.y, intIn(placement, w, 0), chart.height};
}

// "07" becomes "7" and "0" stays "0", so the day list matches the day that showDateInCombos writes
// with std::to_string.
std::string withoutLeadingZero(const std::string& day) {
  return day.size() > 1 && day[0] == '0' ? day.substr(1) : day;
}

// The whole text must parse: "12" gives 12, while "12a", "" or a value that is neither integer nor
// text give -1. Callers treat any negative result as no number.
KIVINT numberIn(const Value& v) {
  if (v.type() == KIV_INT_TYPE) return v.asInt();
  if (!isString(v)) return -1;
  const std::string_view text = stringView(v);
  KIVINT n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() ? n : -1;
}

// A code is a letter and a number: "P12" is looked up as 12 in "NAME P_ID", "A101" as 101 in
// "ALBUM A_ID". Other letters, codes shorter than two characters and non-numeric ids count as
// missing.
bool linkExists(Database* db, const std::string& link) {
  if (!db || link.size() < 2) return false;
  const KIVINT id = numberIn(makeString(link.substr(1)));
  if (id < 0) return false;
  switch (link[0]) {
    case 'P': return db->RecordNumberFor("NAME P_ID", makeInt(id)) >= 0;
    case 'A': return db->RecordNumberFor("ALBUM A_ID", makeInt(id)) >= 0;
    default: return false;
  }
}

// Null when there is no application or its database is not a Database; the functions that take it
// handle null.
Database* guideDatabase() {
  GuideApplication* app = theGuide();
  return app ? asDatabase(app->database()) : nullptr;
}

kivControlObject* controlNamed(std::string_view name) { return asControl(forms::findResourceQuietly(name)); }

// A name that is missing or not a control is skipped quietly, so a layout without, say, a scroller
// still works.
void performOn(std::string_view name, std::string_view action, const Value& data = kivNil) {
  Value c = forms::findResourceQuietly(name);
  if (asControl(c)) kivPerform(c, action, data);
}

}  // namespace

// Built once on first call; the form's own commands are added to GuideForm's table, and the keys
// are the command names the form's items send.
const FormCommands* QKChartForm::commands() const {
  static const FormCommands table = FormCommands::of<QKChartForm>("QKChartForm", GuideForm::commands(), {
      {"Next Chart", &QKChartForm::nextChartCommand},
      {"Previous Chart", &QKChartForm::previousChartCommand},
      {"Scroll Up", &QKChartForm::scrollUpCommand},
      {"Scroll Down", &QKChartForm::scrollDownCommand},
      {"Go Button", &QKChartForm::goCommand},
      {"YearCombo", &QKChartForm::yearComboCommand},
      {"MonthCombo", &QKChartForm::monthComboCommand},
      {"DayCombo", &QKChartForm::dayComboCommand},
      {"Scroller", &QKChartForm::scrollerCommand},
  });
  return &table;
}

// A new ChartData on each call, over the current application's database; no ChartData outlives the
// method that made it.
charts::ChartData QKChartForm::chartData() { return charts::ChartData(guideDatabase()); }

void QKChartForm::message(std::string_view key, std::string_view fallback) {
  GuideApplication* app = theGuide();
  ShowMessage(makeString(app ? app->AppText(key, fallback) : std::string(fallback)));
}

// --- Opening -------------------------------------------------------------------------------------

void QKChartForm::open(const Value& data) {
  // keep holds the form's own value until the method returns, so the form stays referenced while
  // the calls below run.
  Value keep = self();
  // Reset before GuideForm::open, so any draw or onNewChart reached during the base open does
  // nothing until initMembers has read the layout.
  initialized_ = false;
  kind_ = Kind::none;
  GuideForm::open(data);
  initMembers();
  onUpdate(data);
}

// Shows new data on the open form without reading the layout again or refilling the year and month
// lists.
void QKChartForm::reopen(const Value& data) {
  Value keep = self();
  // The combo box that chose the chart lets the keys go: the arrows scroll the new chart.
  if (!activeControl_.isNil()) setControlActive(activeControl_, false);
  onUpdate(data);
}

// When the layout tables are missing, initialized_ stays false, so onNewChart later shows nothing
// at all.
void QKChartForm::initMembers() {
  Value displayInfo = resolve(lookup("tblHitDisplayInfo"));
  kivTableObject* display = asTable(displayInfo);
  Value placementInfo = display ? resolve(display->get("tblPlacementInfo")) : kivNil;
  kivTableObject* placement = asTable(placementInfo);
  // Without its layout the screen shows no rows rather than rows in the wrong places.
  if (!display || !placement) return;
  chartRect_ = forms::regionBox(resolve(display->get("rectChart")));
  // The text colour falls back to 1, and the link colour falls back to the text colour, so links
  // look like plain text when "clrHyper" is missing.
  textColour_ = intIn(display, "clrTextColor", 1);
  fontChart_ = resolve(display->get("fontChart"));
  fontHyper_ = resolve(display->get("fontHyper"));
  hyperColour_ = intIn(display, "clrHyper", textColour_);
  spaceBetweenRows_ = std::max<KIVINT>(0, intIn(display, "nSpaceBetweenRows", 0));
  columns_.position = column(placement, "nPositionX", "nPositionW", chartRect_);
  columns_.weeks = column(placement, "nOnChartX", "nOnChartW", chartRect_);
  columns_.peak = column(placement, "nPeakX", "nPeakW", chartRect_);
  columns_.artist = column(placement, "nArtistX", "nArtistW", chartRect_);
  columns_.title = column(placement, "nTitleX", "nTitleW", chartRect_);
  Value titleInfo = resolve(lookup("tblTitleDate"));
  if (kivTableObject* title = asTable(titleInfo)) {
    titleRect_ = forms::regionBox(resolve(title->get("rectTitleDate")));
    titleFont_ = resolve(title->get("fontTitleDate"));
  }
  // The fallback height is used when there is no drawing context or the chart font gives no
  // positive height.
  fontHeight_ = 14;
  if (DrawingContext* dc = forms::drawing()) {
    gfx::FontMetrics metrics;
    if (dc->fontMetrics(fontChart_, &metrics) && metrics.height > 0) fontHeight_ = metrics.height;
  }
  // Example: a chart 300 high, font 14 and spacing 1 give 300 / 15 = 20 rows; a chart lower than
  // one row still shows 1.
  rowsPerPage_ = std::max<KIVINT>(1, chartRect_.height / (fontHeight_ + spaceBetweenRows_));

  charts::ChartData data = chartData();
  const KIVINT count = data.count();
  Value years = makeList();
  // The year list runs from the first record's year to the last record's, so it relies on the
  // records being in date order; the 1000 limit keeps the loop short whatever years are read.
  if (count > 0) {
    const KIVINT first = data.dateOf(0).year;
    const KIVINT last = data.dateOf(count - 1).year;
    for (KIVINT y = first; y <= last && y - first < 1000; ++y) asList(years)->append(makeString(std::to_string(y)));
  }
  // The lists are filled without redrawing; the boxes are drawn when the screen is.
  performOn(kYearCombo, "Set List But Don't Redraw", years);
  Value months = makeList();
  for (KIVINT m = 1; m <= 12; ++m) asList(months)->append(makeString(charts::monthName(m)));
  performOn(kMonthCombo, "Set List But Don't Redraw", months);
  // Reset on every opening, so onNewChart may fall back to the first chart once per opening.
  fallbackUsed_ = false;
  initialized_ = true;
}

// A nil state shows the first record's chart from the top; a state that is not a table or has no
// "Date" changes nothing; a missing or non-integer "DisplayIndex" counts as 0.
void QKChartForm::onUpdate(const Value& state) {
  if (state.isNil()) {
    onNewChart(chartData().dateOf(0).toValue(), 0);
    return;
  }
  kivTableObject* t = asTable(state);
  if (!t || t->get(kDate).isNil()) return;
  Value index = t->get(kDisplayIndex);
  onNewChart(t->get(kDate), index.type() == KIV_INT_TYPE ? index.asInt() : 0);
}

// --- Finding and showing a chart ----------------------------------------------------------------

void QKChartForm::onNewChart(const Value& dateValue, KIVINT displayIndex) {
  Value keep = self();
  // Cleared first, so when no chart can be shown the form draws no rows and no stale note.
  kind_ = Kind::none;
  note_.clear();
  if (!initialized_) return;
  charts::ChartData data = chartData();
  // Example: with weekly charts from 1984, a date of March 7, 1975 is read as the 1975 year chart
  // before the lookup.
  ChartDate date = ChartDate::fromValue(dateValue);
  // Before the weekly charts each year has one chart.
  if (!date.isYearChart() && date.year < data.firstWeeklyYear()) date = ChartDate::yearChart(date.year);
  // An invalid date skips the lookup and goes to the none case, with record -1.
  const charts::ChartLookup found = date.valid() ? data.chartFor(date) : charts::ChartLookup{};
  GuideApplication* app = theGuide();
  auto text = [app](std::string_view key, std::string_view fallback) {
    return app ? app->AppText(key, fallback) : std::string(fallback);
  };
  // Exact and in-force charts keep the asked-for scroll position; charts shown for a date outside
  // the range open at the top, with a message and a note.
  switch (found.found) {
    case charts::Found::exact:
      showRecord(found.record, displayIndex);
      break;
    case charts::Found::inForce: {
      showRecord(found.record, displayIndex);
      // Names both dates: the one asked for and current_, which showRecord has just set to the
      // chart shown.
      note_ = text("QKChartNoteInForce", "No chart came out on ") + date.displayText() +
              text("QKChartNoteShowing", "; this is the chart in force then, of ") + current_.displayText() + ".";
      drawNote();
      break;
    }
    case charts::Found::beforeFirst:
    case charts::Found::afterLast: {
      const bool before = found.found == charts::Found::beforeFirst;
      message(before ? "ErrorQKChartBeforeFirst" : "ErrorQKChartAfterLast",
              before ? "That date is before the first chart." : "That date is after the last chart.");
      showRecord(found.record, 0);
      note_ = text(before ? "QKChartNoteFirst" : "QKChartNoteLast",
                   before ? "The charts begin here: " : "The charts end here: ") + current_.displayText() + ".";
      drawNote();
      break;
    }
    // The first failure falls back to the first chart by calling onNewChart again; fallbackUsed_
    // stops a second fallback, so a first chart that cannot be shown ends with a message instead
    // of endless recursion.
    case charts::Found::none:
      message("ErrorQKChartNoChartForDate", "There is no chart for that date.");
      if (fallbackUsed_ || data.count() == 0) {
        message("ErrorQKChartNoFirstRecord", "The first chart cannot be read.");
        break;
      }
      fallbackUsed_ = true;
      onNewChart(data.dateOf(0).toValue(), 0);
      return;
  }
  // Go is disabled once the chosen chart is on screen; the fallback path returns before this
  // because its own call already did it.
  enableGoButton(false);
}

// A record that cannot be read leaves everything as it was, including kind_, which onNewChart has
// set to none.
void QKChartForm::showRecord(KIVINT record, KIVINT displayIndex) {
  charts::ChartData data = chartData();
  Value held = data.record(record);
  kivTableObject* r = asTable(held);
  if (!r) return;
  record_ = record;
  current_ = ChartDate::fromValue(r->get("DATE"));
  rows_ = charts::rowsOf(r->get("CHART"));
  kind_ = current_.isYearChart() ? Kind::year : Kind::weekly;
  // A name links only when its page is in this catalogue.
  Database* db = guideDatabase();
  // One entry per row, indexed like rows_, so displayAHit and linkedCellAt can use the same row
  // number for both.
  links_.assign(rows_.size(), RowLinks{});
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    links_[i].artist = rows_[i].artist.linked() && linkExists(db, rows_[i].artist.link);
    links_[i].album = rows_[i].album.linked() && linkExists(db, rows_[i].album.link);
  }
  setDisplayIndex(displayIndex);
  drawTitleDate();
  drawNote();
  setUpScroller();
  updateChart();
  showDateInCombos(current_);
  updateRecordButtons();
}

// Only 0 to kMaxDisplayIndex is accepted, and false leaves the index unchanged; the tighter limit
// of the last full page is applied in updateChart.
bool QKChartForm::setDisplayIndex(KIVINT index) {
  if (index < 0 || index > kMaxDisplayIndex) return false;
  displayIndex_ = index;
  return true;
}

// The base form draws first, then the chart's parts go over it, only when a chart is shown.
void QKChartForm::draw() {
  Value keep = self();
  GuideForm::draw();
  if (kind_ == Kind::none) return;
  drawTitleDate();
  drawNote();
  updateChart();
}

// The background image is copied back under the title first, so the previous date does not show
// through the new one; font and colour are restored afterwards.
void QKChartForm::drawTitleDate() {
  DrawingContext* dc = forms::drawing();
  if (!dc || titleRect_.isEmpty()) return;
  const gfx::IntRect& r = titleRect_;
  Value background = backgroundImage();
  if (!background.isNil()) dc->drawImage(background, r.x, r.y, r.x, r.y, r.width, r.height);
  Value previousFont = dc->setFont(titleFont_);
  const KIVINT previousColour = dc->setForeground(kWhite);
  dc->setClip(r.x, r.y, r.width, r.height);
  // At the header's left above the accent bar, as every screen's title is.
  if (kind_ != Kind::none) dc->drawText(current_.displayText(), r.x, r.y, r.width, r.height, 0, true);
  dc->resetClip();
  dc->setForeground(previousColour);
  dc->setFont(previousFont);
  forms::flushRelative(r.x, r.y, r.width, r.height);
}

// Only forms whose resources have a "Chart Note" item show the note.
void QKChartForm::drawNote() {
  if (lookup(kNoteItem).isNil()) return;
  DrawTextItem(kNoteItem, makeString(note_), true);
}

void QKChartForm::setUpScroller() {
  // The scroller's range is the rows the clamp in updateChart lets the top row reach, so that
  // every step of the scroller moves the rows.
  const KIVINT count = static_cast<KIVINT>(rows_.size());
  performOn(kScroller, "SetMin", makeInt(0));
  // Example: 45 rows at 20 a page give a maximum of 25; a chart of 10 rows gives 0, so the
  // scroller has nowhere to go.
  performOn(kScroller, "SetMax", makeInt(std::max<KIVINT>(0, count - rowsPerPage_)));
  performOn(kScroller, "SetPageInc", makeInt(rowsPerPage_));
  performOn(kScroller, "SetValue", makeInt(displayIndex_));
}

void QKChartForm::updateChart() {
  if (kind_ == Kind::none) return;
  DrawingContext* dc = forms::drawing();
  const KIVINT count = static_cast<KIVINT>(rows_.size());
  // Clamped even when nothing can be drawn. Example: 45 rows, 20 a page and an index of 30 give
  // 25, showing rows 25 to 44.
  displayIndex_ = std::clamp<KIVINT>(displayIndex_, 0, std::max<KIVINT>(0, count - rowsPerPage_));
  if (!dc) return;
  const gfx::IntRect& r = chartRect_;
  Value background = backgroundImage();
  if (!background.isNil()) dc->drawImage(background, r.x, r.y, r.x, r.y, r.width, r.height);
  Value previousFont = dc->setFont(fontChart_);
  const KIVINT previousColour = dc->setForeground(textColour_);
  dc->setClip(r.x, r.y, r.width, r.height);
  // Stops at the page's last row or the chart's last row, whichever comes first.
  for (KIVINT row = 0; row < rowsPerPage_ && displayIndex_ + row < count; ++row) {
    displayAHit(static_cast<std::size_t>(displayIndex_ + row), row);
  }
  dc->resetClip();
  dc->setForeground(previousColour);
  dc->setFont(previousFont);
  forms::flushRelative(r.x, r.y, r.width, r.height);
}

void QKChartForm::displayAHit(std::size_t hit, KIVINT row) {
  DrawingContext* dc = forms::drawing();
  if (!dc || hit >= rows_.size()) return;
  const charts::ChartRow& h = rows_[hit];
  // row counts from the top of the visible page, hit from the chart's first row. Example: chart
  // top 100, row 3, font 14, spacing 1 give 145.
  const KIVINT top = chartRect_.y + row * (fontHeight_ + spaceBetweenRows_);
  // A number of 0 leaves its cell blank.
  auto centred = [&](KIVINT number, const gfx::IntRect& c) {
    if (number != 0) dc->drawText(std::to_string(number), c.x, top, c.width, fontHeight_, 1, true);
  };
  centred(h.position, columns_.position);
  centred(h.weeks, columns_.weeks);
  centred(h.peak, columns_.peak);
  drawCell(h.artist, links_[hit].artist, columns_.artist, top);
  drawCell(h.album, links_[hit].album, columns_.title, top);
}

// Called only from displayAHit, which has already checked the drawing context. Linked names are
// drawn in the link font and colour, and both are restored afterwards.
void QKChartForm::drawCell(const charts::ChartCell& cell, bool linked, const gfx::IntRect& c, KIVINT top) {
  DrawingContext* dc = forms::drawing();
  if (cell.text.empty()) return;
  Value previousFont;
  KIVINT previousColour = 0;
  if (linked) {
    previousFont = dc->setFont(fontHyper_);
    previousColour = dc->setForeground(hyperColour_);
  }
  // Example: top 380, font 14 and the slack of 6 give 400; with the chart ending at 390, the cell
  // ends at 390.
  const KIVINT bottom = std::min<KIVINT>(top + fontHeight_ + kLinkSlack, chartRect_.bottom());
  // Clips intersect: the cell's clip is made from the chart's and undone to it again.
  dc->setClip(c.x, top, c.width, bottom - top);
  // One line a row: a title longer than its column ends with an ellipsis rather than wrapping
  // into the row below.
  dc->drawText(fitTextToWidth(*dc, cell.text, c.width), c.x, top, c.width, fontHeight_, 0, false);
  dc->resetClip();
  // resetClip drops the chart's clip as well, so it is set again for the rows still to be drawn.
  dc->setClip(chartRect_.x, chartRect_.y, chartRect_.width, chartRect_.height);
  if (linked) {
    dc->setForeground(previousColour);
    dc->setFont(previousFont);
  }
}

// With no chart shown (record_ -1) both buttons are disabled; otherwise next needs a later record
// and previous an earlier one.
void QKChartForm::updateRecordButtons() {
  const KIVINT count = chartData().count();
  if (kivControlObject* next = controlNamed(kNextButton)) {
    next->setEnabled(record_ >= 0 && record_ < count - 1);
    next->draw();
  }
  if (kivControlObject* previous = controlNamed(kPreviousButton)) {
    previous->setEnabled(record_ > 0);
    previous->draw();
  }
}

// --- History -------------------------------------------------------------------------------------------

Value QKChartForm::historyState() {
  // Example: a form without a history text gives "Album chart: March 7, 1990"; "Date" and
  // "DisplayIndex" are read back by onUpdate.
  Value state = makeTable();
  Value prefix = lookup(kHistoryText);
  const std::string text = isString(prefix) ? std::string(stringView(prefix)) : std::string("Album chart: ");
  asTable(state)->put(kHistoryText, makeString(text + current_.displayText()));
  asTable(state)->put(kDate, current_.toValue());
  asTable(state)->put(kDisplayIndex, makeInt(displayIndex_));
  return state;
}

// The step goes through onNewChart by date, so the adjacent record is found by the same lookup as
// any other date; an out-of-range step or an empty date shows the current chart again.
void QKChartForm::stepChart(KIVINT step) {
  Value keep = self();
  Value previousCursor = setCursor(waitCursor());
  GuideApplication* app = theGuide();
  // Without "CorrectHistory" the entry of the chart being left is updated and a new entry pushed
  // after the move; with it, the one entry is rewritten after the move, so stepping adds no
  // entries.
  const bool correctHistory = app && app->AppFlag("CorrectHistory", false);
  const bool recorded = isTrue(lookup("Include In History"));
  // The entry of the chart being left keeps how far it was scrolled.
  if (!correctHistory && recorded) updateHistoryEntry(historyState());
  charts::ChartData data = chartData();
  const KIVINT target = record_ + step;
  ChartDate date = current_;
  if (record_ >= 0 && target >= 0 && target < data.count()) {
    const ChartDate targetDate = data.dateOf(target);
    if (!targetDate.empty()) date = targetDate;
  }
  onNewChart(date.toValue(), 0);
  if (recorded) {
    if (correctHistory) updateHistoryEntry(historyState());
    else pushHistory(name(), historyState());
    updateHistoryButtons();
  }
  // Key presses and clicks queued while the chart loaded are dropped rather than acted on
  // afterwards.
  discardEvents(KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN);
  setCursor(previousCursor);
}

void QKChartForm::onNextChart() {
  // Checked here as well as in stepChart, so a press at the last chart changes neither the cursor
  // nor the history.
  if (record_ < 0 || record_ + 1 >= chartData().count()) return;
  stepChart(1);
}

void QKChartForm::onPreviousChart() {
  if (record_ <= 0) return;
  stepChart(-1);
}

// --- Scrolling ------------------------------------------------------------------------------------------

void QKChartForm::onScrollUp() {
  if (displayIndex_ < 1) return;
  --displayIndex_;
  updateChart();
  performOn(kScroller, "SetValue", makeInt(displayIndex_));
}

// setDisplayIndex lets the index pass the last page; updateChart then clamps it before the
// scroller is given the value.
void QKChartForm::onScrollDown() {
  setDisplayIndex(displayIndex_ + 1);
  updateChart();
  performOn(kScroller, "SetValue", makeInt(displayIndex_));
}

// The scroller is asked for its value after it has acted, and a value outside the accepted range
// leaves the rows where they are.
void QKChartForm::followScroller() {
  kivControlObject* c = controlNamed(kScroller);
  Value value = c ? c->getProperty(makeString("Value")) : kivNil;
  if (value.type() == KIV_INT_TYPE && setDisplayIndex(value.asInt())) updateChart();
}

// The scroller acts first and the rows follow its value, so keys, wheel and scroller always agree.
void QKChartForm::scrollKey(const char* action, const Value& data) {
  performOn(kScroller, action, data);
  followScroller();
  forms::flushScreen();
}

// Up and down go to a focused combo box, Alt combinations go to the base form, keys that
// scrollKeyAction maps act on the scroller, and left and right step between charts.
void QKChartForm::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  // A focused combo box steps through its own choices.
  if (!activeControl_.isNil() && (character == KIV_KEY_UP || character == KIV_KEY_DOWN)) {
    GuideForm::keyDown(character, flags);
    return;
  }
  if (flags & KIV_FLAG_ALT) {
    GuideForm::keyDown(character, flags);
    return;
  }
  kivControlObject* scroller = controlNamed(kScroller);
  const auto bound = [scroller](const char* key) {
    const Value v = scroller ? scroller->getProperty(makeString(key)) : kivNil;
    return v.is(KIV_INT_TYPE) ? v.asInt() : 0;
  };
  // A missing scroller or bound counts as 0.
  const KIVINT first = bound("Min");
  const KIVINT last = bound("Max");
  if (const ScrollKey scroll = scrollKeyAction(character, first, last); scroll.action) {
    scrollKey(scroll.action, scroll.data);
    return;
  }
  switch (character) {
    case KIV_KEY_LEFT:
      onPreviousChart();
      forms::flushScreen();
      return;
    case KIV_KEY_RIGHT:
      onNextChart();
      forms::flushScreen();
      return;
    default: GuideForm::keyDown(character, flags);
  }
}

// Only over a shown chart; a positive step scrolls up, and elsewhere the wheel goes to the base
// form.
void QKChartForm::mouseWheel(KIVINT x, KIVINT y, KIVINT steps, KIVINT flags) {
  if (kind_ != Kind::none && chartRect_.contains(x, y) && steps != 0) {
    scrollKey(steps > 0 ? "ScrollUp" : "ScrollDown", kivNil);
    return;
  }
  GuideForm::mouseWheel(x, y, steps, flags);
}

// --- Links ---------------------------------------------------------------------------------------------------

KIVINT QKChartForm::hitAt(KIVINT x, KIVINT y) const {
  if (kind_ == Kind::none || !chartRect_.contains(x, y)) return -1;
  const KIVINT pitch = fontHeight_ + spaceBetweenRows_;
  if (pitch <= 0) return -1;
  // Example: chart top 100, pitch 15, y 160 and an index of 10 give 60 / 15 + 10 = 14.
  const KIVINT hit = (y - chartRect_.y) / pitch + displayIndex_;
  return hit >= 0 && hit < static_cast<KIVINT>(links_.size()) ? hit : -1;
}

// The pointer must be over a row, inside the artist or album column, and within the text's height
// plus the slack; the pointer returned points into rows_ and holds until showRecord replaces them.
const charts::ChartCell* QKChartForm::linkedCellAt(KIVINT x, KIVINT y) const {
  const KIVINT hit = hitAt(x, y);
  if (hit < 0) return nullptr;
  const KIVINT top = chartRect_.y + (hit - displayIndex_) * (fontHeight_ + spaceBetweenRows_);
  const auto i = static_cast<std::size_t>(hit);
  const gfx::IntRect artist{columns_.artist.x, top, columns_.artist.width, fontHeight_ + kLinkSlack};
  const gfx::IntRect album{columns_.title.x, top, columns_.title.width, fontHeight_ + kLinkSlack};
  if (links_[i].artist && artist.contains(x, y)) return &rows_[i].artist;
  if (links_[i].album && album.contains(x, y)) return &rows_[i].album;
  return nullptr;
}

// The cursor is saved only on entering a link, so the rollover cursor is never saved as the one to
// restore when the pointer leaves.
void QKChartForm::mouseMove(KIVINT x, KIVINT y, KIVINT flags) {
  if (linkedCellAt(x, y)) {
    if (!linkCursor_) {
      savedCursor_ = setCursor(rolloverCursor());
      linkCursor_ = true;
    }
  } else if (linkCursor_) {
    setCursor(savedCursor_);
    savedCursor_ = kivNil;
    linkCursor_ = false;
  }
  GuideForm::mouseMove(x, y, flags);
}

void QKChartForm::mouseDown(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  if (const charts::ChartCell* cell = linkedCellAt(x, y)) {
    // The code is copied before the cell's rows can go away with this screen.
    const std::string link = cell->link;
    if (linkCursor_) {
      setCursor(savedCursor_);
      savedCursor_ = kivNil;
      linkCursor_ = false;
    }
    // The page opened replaces this screen: nothing of this press is left for it.
    gotoLink(link);
    return;
  }
  GuideForm::mouseDown(x, y, flags, clicks);
}

void QKChartForm::gotoLink(const std::string& link) {
  GuideApplication* app = theGuide();
  // Example: "P12" opens the band screen with P_ID 12, "A101" the album screen with A_ID 101; a
  // code without a number opens nothing.
  const KIVINT id = numberIn(makeString(link.substr(1)));
  if (!app || id < 0) return;
  Value data = makeTable();
  if (link[0] == 'P') {
    asTable(data)->put("P_ID", makeInt(id));
    app->openScreen(kBandForm, data);
  } else if (link[0] == 'A') {
    asTable(data)->put("A_ID", makeInt(id));
    app->openScreen(kAlbumForm, data);
  }
}

// --- The combo boxes and Go ----------------------------------------------------------------------------------

void QKChartForm::setDayList(KIVINT year, KIVINT month) {
  // The days come from the month's charts, so the day box offers only dates that have a chart.
  Value days = makeList();
  for (const std::string& day : chartData().daysOf(year, month)) asList(days)->append(makeString(withoutLeadingZero(day)));
  performOn(kDayCombo, "Set List But Don't Redraw", days);
}

// comboDate_ keeps what the boxes show; monthComboCommand compares its choice with it.
void QKChartForm::showDateInCombos(const ChartDate& date) {
  comboDate_ = date;
  kivControlObject* month = controlNamed(kMonthCombo);
  kivControlObject* day = controlNamed(kDayCombo);
  kivControlObject* year = controlNamed(kYearCombo);
  if (year) year->putProperty(makeString("String Value"), makeString(std::to_string(date.year)));
  // Disabled boxes read as empty in getDateFromCombos, so a year chart's boxes give month and day
  // 0.
  if (date.isYearChart()) {
    // A yearly chart has no month or day to choose: the boxes say so instead of standing blank.
    const std::pair<kivControlObject*, const char*> boxes[] = {{month, "Whole year"}, {day, "\x97"}};
    for (const auto& [c, text] : boxes) {
      if (!c) continue;
      c->putProperty(makeString("String Value"), makeString(text));
      c->setEnabled(false);
      c->draw();
    }
    return;
  }
  // The day list is refilled for the month first, so the day written next is one of its choices.
  setDayList(date.year, date.month);
  for (kivControlObject* c : {month, day}) {
    if (c) c->setEnabled(true);
  }
  if (month) month->putProperty(makeString("String Value"), makeString(charts::monthName(date.month)));
  if (day) day->putProperty(makeString("String Value"), makeString(std::to_string(date.day)));
  if (month) month->draw();
  if (day) day->draw();
}

void QKChartForm::yearComboCommand() {
  kivControlObject* combo = controlNamed(kYearCombo);
  const KIVINT year = combo ? numberIn(combo->getProperty(makeString("Selected Item"))) : -1;
  if (year < 0) return;
  charts::ChartData data = chartData();
  // Before the first weekly year the year has only its year chart.
  if (year < data.firstWeeklyYear()) {
    showDateInCombos(ChartDate::yearChart(year));
  } else {
    // The year's first month with charts, and that month's first chart.
    KIVINT month = 1;
    std::vector<std::string> days;
    for (KIVINT m = 1; m <= 12; ++m) {
      days = data.daysOf(year, m);
      if (!days.empty()) {
        month = m;
        break;
      }
    }
    // Example: 1990 with its first chart on January 6 gives January 6, 1990; a year with no charts
    // gives January with day 0. Nothing is shown until Go.
    const KIVINT day = days.empty() ? 0 : numberIn(makeString(days.front()));
    showDateInCombos(ChartDate{year, month, std::max<KIVINT>(0, day)});
  }
  enableGoButton(true);
}

void QKChartForm::monthComboCommand() {
  kivControlObject* combo = controlNamed(kMonthCombo);
  Value name = combo ? combo->getProperty(makeString("Selected Item")) : kivNil;
  const KIVINT month = isString(name) ? charts::monthNumber(stringView(name)) : 0;
  // Choosing the month already in the boxes changes nothing.
  if (month == 0 || month == comboDate_.month) return;
  // The new month's days go into the day box before the date is read back from the boxes.
  setDayList(comboDate_.year, month);
  comboDate_ = getDateFromCombos();
  enableGoButton(true);
}

void QKChartForm::dayComboCommand() {
  comboDate_ = getDateFromCombos();
  enableGoButton(true);
}

ChartDate QKChartForm::getDateFromCombos() {
  auto selected = [](std::string_view name) {
    kivControlObject* c = controlNamed(name);
    Value v = c && c->isEnabled() ? c->getProperty(makeString("Selected Item")) : kivNil;
    return isString(v) ? std::string(stringView(v)) : std::string();
  };
  const std::string year = selected(kYearCombo);
  const KIVINT month = charts::monthNumber(selected(kMonthCombo));
  const KIVINT day = numberIn(makeString(selected(kDayCombo)));
  char text[64];
  // Example: "1990", "March" and "7" give "1990 03 07"; with month and day disabled, "1975 00 00"
  // is the year chart. A day outside 0 to 99 is written as 00 so the text stays ten characters.
  std::snprintf(text, sizeof text, "%.4s %02d %02d", year.c_str(), month, day < 0 || day > 99 ? 0 : day);
  // A year that is not four characters, or a date that is not valid, gives the first record's date
  // instead.
  ChartDate date = year.size() == 4 ? ChartDate::fromValue(makeString(text)) : ChartDate{};
  if (!date.valid()) date = chartData().dateOf(0);
  return date;
}

// Builds the same kind of state as historyState, at the top of the chart, from the boxes' date.
void QKChartForm::goCommand() {
  const ChartDate date = getDateFromCombos();
  Value state = makeTable();
  Value prefix = lookup(kHistoryText);
  const std::string text = isString(prefix) ? std::string(stringView(prefix)) : std::string("Album chart: ");
  asTable(state)->put(kHistoryText, makeString(text + date.displayText()));
  asTable(state)->put(kDate, date.toValue());
  asTable(state)->put(kDisplayIndex, makeInt(0));
  // The state carries "Date" and "DisplayIndex", which onUpdate reads to show the chart.
  goToForm(makeString(kChartForm), state);
}

void QKChartForm::enableGoButton(bool enable) {
  kivControlObject* go = controlNamed(kGoButton);
  if (!go) return;
  go->setEnabled(enable);
  go->draw();
  const gfx::IntRect r{go->hotSpotLeft(), go->hotSpotTop(), go->hotSpotWidth(), go->hotSpotHeight()};
  // Flushes two pixels beyond the hot spot on every side; e.g. a spot at 10, 20 of 50 × 20 flushes
  // 8, 18 of 54 × 24.
  forms::flushRelative(r.x - 2, r.y - 2, r.width + 4, r.height + 4);
}


// --- Printing ----------------------------------------------------------------------------------

charts::ChartPrint QKChartForm::chartPrint() {
  // The settings are read from the application table on each call; without an application
  // ChartPrint gets nil and uses its own fallbacks.
  GuideApplication* app = theGuide();
  return charts::ChartPrint(app ? app->AppTableEntry("QKChartPrintColumnSettings") : kivNil,
                            app ? app->AppTableEntry("tblQKChartPrintInfo") : kivNil);
}

// Without a "Print Title" text the title is the date alone.
std::string QKChartForm::PrintTitle() {
  const Value title = lookup("Print Title");
  return charts::ChartPrint::Title(isString(title) ? std::string(stringView(title)) : std::string(),
                                   current_.displayText());
}

std::string QKChartForm::PrintFooterText() {
  GuideApplication* app = theGuide();
  // Empty when there is no application or no such text.
  return app ? app->AppText("PrintTallyrankCopyright", "") : std::string();
}

// The headings go directly below the base header, so their height is added to it.
KIVINT QKChartForm::PrintHeaderSize() { return GuideForm::PrintHeaderSize() + chartPrint().HeadingHeight(); }

// Artist and album are passed as their text, so link codes are never printed.
Value QKChartForm::PrintText(bool, KIVINT width, KIVINT height) {
  std::vector<charts::PrintRow> printed;
  printed.reserve(rows_.size());
  for (const charts::ChartRow& row : rows_) {
    printed.push_back({std::to_string(row.lastWeek), std::to_string(row.weeks), std::to_string(row.peak), row.artist.text,
                       row.album.text});
  }
  return chartPrint().Body(printed, width, height);
}

KIVINT QKChartForm::PrintPageHeader(KIVINT x, KIVINT y, KIVINT width, KIVINT height, bool graphics, KIVINT page,
                                    const std::string& title) {
  const KIVINT used = GuideForm::PrintPageHeader(x, y, width, height, graphics, page, title);
  // The headings fill the room that PrintHeaderSize added below the base header; the size returned
  // is the base header's.
  if (DrawingContext* dc = forms::drawing()) chartPrint().DrawHeadings(*dc, x, y + GuideForm::PrintHeaderSize(), width, height);
  return used;
}
