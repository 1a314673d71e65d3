/*
 * Turns a criteria table into rich text, one line for each criterion that is set, with a bold
 * label followed by the value. build walks the groups in a fixed order: keyword, album, band,
 * category, song, media, reviews and lists. It asks the label callback for each label's text and
 * the fit callback to shorten each value, and escapes both before they reach the builder. Genre
 * bits and style identifiers become names through the database when one is given; otherwise they
 * appear as codes or numbers. ScrollMaximum sizes a scroller for the laid-out text.
 */
#include "guide/search/SearchDescription.h"

#include "discformat/Database.h"
#include "framework/graphics/text/RichText.h"
#include "framework/graphics/text/RichTextReader.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"

namespace {

// An integer criterion; absent or of another type counts as 0.
KIVINT intOr0(const Value& v) { return v.is(KIV_INT_TYPE) ? v.asInt() : 0; }

// Non-string values, including absent ones, read as the empty string, so textLine skips them.
std::string textOf(const Value& v) { return isString(v) ? std::string(stringView(v)) : std::string(); }

// A null value, a value that is not a list, and a list with no items all count as empty.
bool nonEmptyList(const Value& v) {
  const kivList* l = asList(v);
  return l && l->count() > 0;
}

}  // namespace

// For example, the typed text "a{b}" becomes "a\'7bb\'7d", which the reader shows as the braces
// themselves.
std::string SearchDescription::escapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') out += "\\'5c";
    else if (c == '{') out += "\\'7b";
    else if (c == '}') out += "\\'7d";
    else out += c;
  }
  return out;
}

// A null value writes the label alone, as flags do. The value is fitted before it is escaped, so
// fitting measures the text as shown rather than the longer escape codes.
void SearchDescription::line(const Value& builder, std::string_view labelKey, const std::string* value) {
  styleOn(builder, kRichBold);
  appendText(builder, escapeRichText(label_(labelKey)));
  styleOff(builder, kRichBold);
  if (value) appendText(builder, escapeRichText(fit_(*value)));
  // Ending the paragraph makes each call one line of the panel.
  appendText(builder, std::string_view("\\par "));
}

// Writes nothing for an absent or empty list. Otherwise each item is fitted on its own, and the
// items are joined by ", " after a single bold label.
void SearchDescription::listLine(const Value& builder, std::string_view labelKey, const Value& items) {
  const kivList* list = asList(items);
  if (!list || list->count() == 0) return;
  styleOn(builder, kRichBold);
  appendText(builder, escapeRichText(label_(labelKey)));
  styleOff(builder, kRichBold);
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value item = list->get(i);
    // Items that are not strings, such as numbers, go through valueToText first.
    std::string text = isString(item) ? std::string(stringView(item)) : std::string(stringView(valueToText(item, false)));
    appendText(builder, escapeRichText(fit_(text)));
    if (i + 1 < list->count()) appendText(builder, std::string_view(", "));
  }
  appendText(builder, std::string_view("\\par "));
}

// Always returns a builder, left empty when criteria is not a table. Every group is optional, and
// each line appears only when its value is set.
Value SearchDescription::build(const Value& criteria) {
  Value builder = newRichText();
  const kivTableObject* t = asTable(criteria);
  if (!t) return builder;
  // An absent group or one that is not a table gives null, which textLine and flagLine both
  // accept, so the song and lists groups need no separate check.
  auto group = [&](std::string_view key) { return asTable(t->get(key)); };
  auto textLine = [&](const kivTableObject* g, std::string_view key, std::string_view labelKey) {
    const std::string value = g ? textOf(g->get(key)) : std::string();
    if (!value.empty()) line(builder, labelKey, &value);
  };
  auto flagLine = [&](const kivTableObject* g, std::string_view key, std::string_view labelKey) {
    if (g && isTrue(g->get(key))) line(builder, labelKey, nullptr);
  };

  // The keyword line is written whenever the keyword is a string, even an empty one.
  if (Value keyword = t->get("KEYWORD"); isString(keyword)) {
    const std::string k(stringView(keyword));
    line(builder, "Keyword Text", &k);
  }
  if (const kivTableObject* album = group("ALBUM VALUES")) {
    textLine(album, "Album Title", "Album Title Text");
    textLine(album, "Record Label", "Record Label Text");
    listLine(builder, "Addl Info Text", album->get("Additional Info Strings"));
    flagLine(album, "Global Pick", "Best of Category Text");
    flagLine(album, "Local Pick", "Best of Artist Text");
    // A year index that is 0 or absent adds no line; above 0, the stored Year String is shown.
    if (intOr0(album->get("Year Index")) > 0) {
      const std::string year = textOf(album->get("Year String"));
      line(builder, "Release Year Text", &year);
    }
  }
  if (const kivTableObject* band = group("BAND VALUES")) {
    textLine(band, "Band Name", "Band Name Text");
    textLine(band, "Related Artists", "Connections Text");
    textLine(band, "Influential Artists", "Influenced By Text");
    listLine(builder, "Nationalities Text", band->get("Nationality Query Strings"));
    listLine(builder, "Instruments Text", band->get("Instrument Query Strings"));
  }
  if (const kivTableObject* category = group("CATEGORY VALUES")) {
    // Each genre bit becomes a code, and the code becomes a name when the database knows it.
    // Without a database or a name, the code itself is listed.
    if (nonEmptyList(category->get("Genre ID List"))) {
      Value names = makeList();
      const kivList* bits = asList(category->get("Genre ID List"));
      for (KIVINT i = 0; i < bits->count(); ++i) {
        Value code = Database::GenreCodeFor(intOr0(bits->get(i)));
        Value name = db_ ? db_->GenreNameFor(code) : kivNil;
        asList(names)->append(isString(name) ? name : code);
      }
      listLine(builder, "Categories Text", names);
    }
    if (nonEmptyList(category->get("Style ID List"))) {
      Value names = makeList();
      const kivList* ids = asList(category->get("Style ID List"));
      for (KIVINT i = 0; i < ids->count(); ++i) {
        // A style the catalogue no longer holds is shown by its number rather than ending the run.
        Value record = db_ ? db_->FetchByKey("DESC", "DESC D_ID", ids->get(i)) : kivNil;
        Value text = asTable(record) ? asTable(record)->get("DESC") : kivNil;
        // For example, a style 42 that the catalogue lacks is listed as "42".
        asList(names)->append(isString(text) ? text : makeString(std::to_string(intOr0(ids->get(i)))));
      }
      listLine(builder, "Styles Text", names);
    }
  }
  textLine(group("SONG VALUES"), "Song Name", "Song Name Text");
  if (const kivTableObject* media = group("MEDIA VALUES")) {
    flagLine(media, "Audio Clip", "Audio Clip Text");
    flagLine(media, "Video Clip", "Video Clip Text");
    flagLine(media, "Album Cover", "Album Cover Text");
    flagLine(media, "Artist Photo", "Artist Photo Text");
  }
  if (const kivTableObject* reviews = group("REVIEWS VALUES")) {
    // Each label key is the flag key plus " Text"; "QEM Review" gives "QEM Review Text".
    for (std::string_view key : {"QEM Review", "Tallyrank Review", "QEM Article", "Tallyrank Article", "Musician Article", "KIV Article"}) {
      flagLine(reviews, key, std::string(key) + " Text");
    }
  }
  flagLine(group("LISTS VALUES"), "Shopping List", "In Shopping List Text");
  flagLine(group("LISTS VALUES"), "Favourites", "In Favourites Text");
  return builder;
}

// Example: content 200, visible 120 and step 16 give 80/16+0.5 = 5.5, truncated to 5. Content 90
// gives -1.375, truncated to -1 and then raised to 0. A step of 0 or less returns 0 instead of
// dividing by it.
KIVINT ScrollMaximum(KIVINT contentHeight, KIVINT visibleHeight, KIVINT lineStep) {
  if (lineStep <= 0) return 0;
  const auto steps = static_cast<KIVINT>(static_cast<double>(contentHeight - visibleHeight) / lineStep + 0.5);
  return steps < 0 ? 0 : steps;
}
