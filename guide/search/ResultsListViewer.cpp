/*
 * Draws list rows whose items are numbers or ids by turning each one into text at draw time.
 * DisplayText looks the item up in the guide's database according to the results type. In
 * double-line mode, SplitSummary breaks an "=" separated summary into two lines, drawn at the
 * row's top and half a row height lower. The first line uses a font of its own, and the previous
 * font is restored before the second line is drawn.
 */
#include "guide/search/ResultsListViewer.h"

#include "discformat/Database.h"
#include "discformat/Vocabulary.h"
#include "framework/forms/FormSupport.h"
#include "framework/graphics/text/FontValue.h"
#include "framework/object/Error.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "guide/shell/GuideApplication.h"

namespace {

constexpr const char* kUnknown = "Unknown String";

// Both helpers return "" rather than failing when the string is no longer than n.
std::string dropFirst(std::string s, std::size_t n) { return s.size() <= n ? std::string() : s.substr(n); }
std::string dropLast(std::string s, std::size_t n) { return s.size() <= n ? std::string() : s.substr(0, s.size() - n); }

}  // namespace

std::vector<std::string> kivResultsListViewer::SummaryParts(std::string_view summary) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0;; ++i) {
    // Every "=" ends a piece, so "A==B" gives ["A", "", "B"], and a text without "=" gives one
    // piece.
    if (i == summary.size() || summary[i] == '=') {
      parts.emplace_back(summary.substr(start, i - start));
      if (i == summary.size()) break;
      start = i + 1;
    }
  }
  return parts;
}

bool kivResultsListViewer::SplitSummary(std::string_view summary, bool albumFirst, std::string* first, std::string* second) {
  const std::vector<std::string> parts = SummaryParts(summary);
  if (parts.size() < 2) return false;
  if (albumFirst) {
    // With the album first, the title is the last piece, or the third when the last is empty. The
    // title loses its first character; the second line is the first piece minus its last two
    // characters, indented by seven blanks.
    std::string title = parts.back();
    if (title.empty() && parts.size() >= 3) title = parts[2];
    *first = dropFirst(title, 1);
    *second = std::string(7, ' ') + dropLast(parts[0], 2);
  } else {
    *first = parts[0];
    // Otherwise the first piece leads, and the second line is the second piece, or the third when
    // the second is empty, indented by six blanks.
    const std::string& other = parts[1].empty() && parts.size() >= 3 ? parts[2] : parts[1];
    *second = std::string(6, ' ') + other;
  }
  return true;
}

std::string kivResultsListViewer::DisplayText(const Value& item, const Value& resultsType) {
  const std::string_view type = isString(resultsType) ? stringView(resultsType) : std::string_view();
  const bool known = type == "ALBUM" || type == "BAND" || type == "GENRE" || type == "STYLE";
  if (!known) {
    kivError(makeString("Incorrect Type for kivResultsListViewer"));
    return {};
  }
  // Items that are not integers are shown by their text form, without any lookup.
  if (!item.is(KIV_INT_TYPE)) return std::string(stringView(valueToText(item, false)));
  GuideApplication* app = theGuide();
  Database* db = app ? asDatabase(app->database()) : nullptr;
  Value text;
  const KIVINT n = item.asInt();
  if (db && type == "ALBUM") {
    // Only the bits under kRecordNumberMask select the record.
    text = db->GetRecord("ALBUM RESULTS", n & kRecordNumberMask);
  } else if (db && type == "BAND") {
    text = db->GetRecord("NAME RESULTS", n & kRecordNumberMask);
  } else if (type == "GENRE") {
    // The genre code is found without the database, but its name needs one; without a database the
    // row reads "Unknown String".
    Value code = Database::GenreCodeFor(n);
    text = db ? db->GenreNameFor(code) : kivNil;
  } else if (db && type == "STYLE") {
    Value record = db->FetchByKey("DESC", "DESC D_ID", item);
    text = asTable(record) ? asTable(record)->get("DESC") : kivNil;
  }
  return isString(text) ? std::string(stringView(text)) : std::string(kUnknown);
}

void kivResultsListViewer::drawRow(KIVINT row, const gfx::IntRect& r) {
  DrawingContext* dc = forms::drawing();
  const kivList* items = asList(list_);
  // Draws nothing when there is no drawing context or the row is outside the list.
  if (!dc || !items || row < 0 || row >= items->count()) return;
  const std::string text = DisplayText(items->get(row), resolve(property("Results Type")));
  const KIVINT x = r.x + getIntProperty("Margin", 0);
  const KIVINT y = r.y;
  std::string first, second;
  if (getBoolProperty("Double Line Display", false)) {
    const bool albumFirst = getBoolProperty("Album First", false);
    if (SplitSummary(text, albumFirst, &first, &second)) {
      Value font = resolve(property(albumFirst ? "Album Name Font" : "Band Name Font"));
      // A font property that does not resolve to a font is passed as nil.
      Value previous = dc->setFont(asFont(font) ? font : kivNil);
      dc->drawText(first, x, y, 0, 0, 0, false);
      dc->setFont(previous);
      // The second line is drawn in the restored font, half a row height below the first.
      dc->drawText(second, x, y + lineHeight_ / 2, 0, 0, 0, false);
      return;
    }
  }
  dc->drawText(text, x, y, 0, 0, 0, false);
}

const ControlProperties& kivResultsListViewer::properties() const {
  static const ControlProperties table = ControlProperties::of<kivResultsListViewer>(
      "kivResultsListViewer", &kivListViewer::properties(), {
        {"Results Type"}, {"Album First"}, {"Band Name Font"}, {"Album Name Font"}});
  return table;
}
