/*
 * Answers and flips the favourite star for a page key in the application's globals, building a
 * fresh Favourites view on them for each call. Adding stores the page's current catalogue name and
 * the day from today(), which uses a valid "ThisDayDate" setting in place of the clock.
 */
#include "guide/favourites/FavouriteMarks.h"

#include <cstdio>

#include "discformat/Database.h"
#include "framework/object/Date.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "guide/favourites/FavouriteCatalogue.h"
#include "guide/favourites/Favourites.h"
#include "guide/shell/GuideApplication.h"

namespace {

// True only for a ten-character YYYY-MM-DD text of digits with month 1–12 and day 1–31:
// "2024-07-04" passes, while "2024-13-01" and "2024-7-04" fail.
bool isDayText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

KIVINT intIn(const kivTableObject* t, std::string_view key, KIVINT fallback) {
  Value v = t ? t->get(key) : kivNil;
  return v.is(KIV_INT_TYPE) ? v.asInt() : fallback;
}

}  // namespace

bool FavouriteMarks::isFavourite(std::string_view key) { return Favourites(app_.globals()).contains(key); }

bool FavouriteMarks::toggle(std::string_view key) {
  Favourites favourites(app_.globals());
  // Removing first decides the case, so a removed key returns false; otherwise the add's result is
  // returned, which is false for a text that is no key.
  if (favourites.remove(key)) return false;
  const FavouriteCatalogue::Page page = FavouriteCatalogue(asDatabase(app_.database())).pageOf(key);
  return favourites.add({std::string(key), page.name, today()});
}

std::string FavouriteMarks::today() {
  const std::string fixed = getTextSetting("ThisDayDate", "");
  if (isDayText(fixed)) return fixed;
  Value held = localTimeTable(currentTime());
  const kivTableObject* now = asTable(held);
  char text[40];
  // Month is read as counting from zero, hence the one added; with no time table the text is
  // "1970-01-01".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(intIn(now, "Year", 1970)),
                static_cast<int>(intIn(now, "Month", 0) + 1), static_cast<int>(intIn(now, "Day", 1)));
  return text;
}
