/*
 * Shows one music-history event for a calendar day and lets the user step a day back or forward,
 * or return to today. open loads the events table once, works out today and the day asked for,
 * sets the check box from the stored option and calls show. The day commands each call show with a
 * new day, which rewrites both labels and the Today button. result writes the check box back into
 * the system options when the dialog closes. Dates move through whole-day numbers, so stepping
 * crosses month and year ends.
 */
#include "guide/charts/ThisDayDlg.h"

#include <charconv>
#include <filesystem>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/object/Archive.h"
#include "framework/object/Date.h"
#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/charts/ChartData.h"
#include "guide/controls/TextLabel.h"
#include "guide/shell/DateText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

constexpr const char* kEventsFile = "thisday.dat";
constexpr const char* kHistoryLabel = "History Text";
constexpr const char* kDateLabel = "Date Text";
constexpr const char* kCheckbox = "Don't Show Again Checkbox";

// Days since 1 January 1970 in the proleptic Gregorian calendar, and back (the usual
// era-based conversion, exact for every year the guide can meet).
KIVINT dayNumber(const ThisDayDlg::Day& d) {
  // The year starts in March, so January and February count as months 10 and 11 of the previous
  // year and a leap day falls at its end. Worked: 1 January 1970 gives y 1969, era 4, yearOfEra
  // 369, dayOfYear 306 and dayOfEra 135080, and 4 × 146097 + 135080 − 719468 = 0.
  const KIVINT y = d.year - (d.month <= 2 ? 1 : 0);
  // Integer division truncates toward zero, so negative years are shifted first to round the era
  // down.
  const KIVINT era = (y >= 0 ? y : y - 399) / 400;
  const KIVINT yearOfEra = y - era * 400;
  const KIVINT dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const KIVINT dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

ThisDayDlg::Day fromDayNumber(KIVINT n) {
  n += 719468;
  const KIVINT era = (n >= 0 ? n : n - 146096) / 146097;
  const KIVINT dayOfEra = n - era * 146097;
  // Takes out the leap days counted every 4, 100 and 400 years of the era before dividing by 365.
  const KIVINT yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const KIVINT dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const KIVINT mp = (5 * dayOfYear + 2) / 153;
  const KIVINT day = dayOfYear - (153 * mp + 2) / 5 + 1;
  // Undoes the March-based months: day number 0 comes back as mp 10, month 1, day 1 and year 369 +
  // 1600 + 1 = 1970.
  const KIVINT month = mp < 10 ? mp + 3 : mp - 9;
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// A null table, a missing key or a value that is not an integer gives the fallback.
KIVINT intIn(kivTableObject* t, std::string_view key, KIVINT fallback) {
  Value v = t ? t->get(key) : kivNil;
  return v.type() == KIV_INT_TYPE ? v.asInt() : fallback;
}

// Only text made wholly of digits counts; empty text or trailing characters give -1, which
// isRealDay rejects.
KIVINT digits(std::string_view text) {
  KIVINT n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() ? n : -1;
}

KIVINT daysInMonth(KIVINT year, KIVINT month) {
  static constexpr KIVINT kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year (divisible by 400); 1900 is not (divisible by 100 only).
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

// A day that exists: a date table from elsewhere may say the 31st of April.
bool isRealDay(const ThisDayDlg::Day& d) {
  // The month is checked before daysInMonth runs, so that table is only indexed with months 1 to
  // 12.
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

}  // namespace

const FormCommands* ThisDayDlg::commands() const {
  // Built once on the first call; commands not named here are looked up in GuideDlg's table.
  static const FormCommands table = FormCommands::of<ThisDayDlg>("ThisDayDlg", GuideDlg::commands(), {
      {"Previous Day", &ThisDayDlg::previousDayCommand},
      {"Next Day", &ThisDayDlg::nextDayCommand},
      {"Today", &ThisDayDlg::todayCommand},
  });
  return &table;
}

std::string ThisDayDlg::keyFor(const Day& day) {
  char key[16];
  // The year is left out, so every year's 4 July shares one entry.
  std::snprintf(key, sizeof key, "%02d%02d", day.month, day.day);
  return key;
}

// Going through day numbers handles month and year ends: 1 March 2000 minus one day is 29 February
// 2000.
ThisDayDlg::Day ThisDayDlg::addDays(const Day& day, KIVINT days) { return fromDayNumber(dayNumber(day) + days); }

std::string ThisDayDlg::dateText(const Day& day, bool isToday) {
  const std::string text = datetext::format(int(day.year), int(day.month), int(day.day));
  return isToday ? "Today is " + text : text;
}

ThisDayDlg::Day ThisDayDlg::today() {
  const std::string fixed = getTextSetting("ThisDayDate", "");
  // Only the year, month and day positions are read; the separators at offsets 4 and 7 are not
  // checked, and a value that is not a real day falls through to the clock.
  if (fixed.size() == 10) {
    Day d{digits(std::string_view(fixed).substr(0, 4)), digits(std::string_view(fixed).substr(5, 2)),
          digits(std::string_view(fixed).substr(8, 2))};
    if (isRealDay(d)) return d;
  }
  Value held = localTimeTable(currentTime());
  kivTableObject* now = asTable(held);
  // The local time table counts months from 0, hence the +1.
  return {intIn(now, "Year", 1970), intIn(now, "Month", 0) + 1, intIn(now, "Day", 1)};
}

Value ThisDayDlg::loadEvents() {
  GuideApplication* app = theGuide();
  std::vector<std::string> directories;
  if (app) {
    Value path = app->AppPref(kDatabasePath);
    if (isString(path) && !stringView(path).empty()) directories.emplace_back(stringView(path));
  }
  // The disc holds its data under its root; an installed copy beside the program.
  const std::string disc = getTextSetting(kSourceDisk, "");
  if (!disc.empty()) directories.push_back(joinPath(disc, Database::kDataSubdirectory));
  directories.push_back(joinDirectory(programDirectory(), Database::kDataSubdirectory));
  // The first regular file found decides the result, so a damaged file there returns nil without
  // trying later directories.
  for (const std::string& directory : directories) {
    const std::string file = joinPath(directory, kEventsFile);
    std::error_code error;
    // A missing file means no anniversaries, not the end of the program.
    if (!std::filesystem::is_regular_file(file, error)) continue;
    Value archive = openArchive(makeString(file), false);
    kivArchiveObject* a = asArchive(archive);
    if (!a || a->itemCount() < 1) return kivNil;
    Value events = a->getItem(0);
    return asTable(events) ? events : kivNil;
  }
  return kivNil;
}

void ThisDayDlg::open(const Value& data) {
  Value keep = self();
  GuideDlg::open(data);
  events_ = loadEvents();
  today_ = today();
  Day day = today_;
  if (kivTableObject* t = asTable(data)) {
    // A missing month or day becomes 0, which is not a real day, so the dialog falls back to
    // today.
    Day asked{intIn(t, "Year", today_.year), intIn(t, "Month", -1) + 1, intIn(t, "Day", 0)};
    if (isRealDay(asked)) day = asked;
  }
  // The box shows the option as it stands, so that opening the dialog from the contents screen
  // and closing it does not turn the start-up dialog back on.
  GuideApplication* app = theGuide();
  // With no application the dialog counts as showing, so the box starts unticked.
  const bool showing = !app || app->optionFlag(kShowThisDayInMusic);
  if (Value box = resolve(lookup(kCheckbox)); asControl(box)) kivPerform(box, "Select", makeBool(!showing));
  show(day);
}

void ThisDayDlg::setLabel(std::string_view name, const std::string& text) {
  Value label = resolve(lookup(name));
  // A transparent label draws over what it showed before: the old text is wiped first.
  if (auto* l = dynamic_cast<TextLabel*>(asControl(label))) l->eraseText();
  if (asControl(label)) kivPerform(label, "setText", makeString(text));
}

void ThisDayDlg::show(const Day& day) {
  shown_ = day;
  std::string history;
  kivTableObject* events = asTable(events_);
  const kivList* entry = events ? asList(events->get(keyFor(day))) : nullptr;
  // The entry must hold at least two strings: the first goes after "On this day in", the second
  // after the comma.
  if (entry && entry->count() >= 2 && isString(entry->get(0)) && isString(entry->get(1))) {
    history = "On this day in " + std::string(stringView(entry->get(0))) + ", " + std::string(stringView(entry->get(1)));
  } else {
    GuideApplication* app = theGuide();
    history = app ? app->AppText("ThisDayNoEvent", "Nothing is recorded for this day.") : "Nothing is recorded for this day.";
  }
  setLabel(kHistoryLabel, history);
  setLabel(kDateLabel, dateText(day, day == today_));
  // "Today" leads back only from another day.
  if (kivControlObject* todayButton = asControl(resolve(lookup("Today Button")))) {
    // Compared with today_ as fixed in open, not with the clock now.
    todayButton->setEnabled(!(day == today_));
    todayButton->draw();
  }
  forms::flushScreen();
}

Value ThisDayDlg::result() {
  Value r = GuideDlg::result();
  if (GuideApplication* app = theGuide()) {
    Value box = resolve(lookup(kCheckbox));
    // A missing check box counts as unticked, so the option is then set to showing.
    const bool dontShow = asControl(box) && isTrue(kivPerform(box, "IsSelected"));
    asTable(app->SystemOptions())->put(kShowThisDayInMusic, makeBool(!dontShow));
  }
  return r;
}

