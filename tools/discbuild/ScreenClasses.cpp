/*
 * Holds the build's knowledge of screen resources: the form and control class names the program
 * registers, the kind of value each known property must hold, and the property keys of each
 * control class as read from the program's class listing. checkProperty finds a property's kind,
 * from the table or from an "Image" or "Sound" ending, and tests the value's type. Values that
 * name files are judged by extension through resourcenames. ClassDeclarations is built by read or
 * parse and is then asked through declares, accepts and closest. closest suggests the key most
 * likely meant, by edit distance.
 */
#include "tools/discbuild/ScreenClasses.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/Reference.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/discbuild/ResourceNames.h"

namespace screenclasses {

namespace {

// The classes the program registers; a test holds these lists to the registrations.
constexpr std::string_view kFormClasses[] = {
    "kivFormObject", "kivDialogObject", "ArticleForm",
    // The guide's screens
    "GuideForm", "TocForm", "BandForm", "AlbumForm", "CategoryForm", "GenreGridForm",
    // Dialogs
    "SystemOptionsDlg", "ExitDlg", "HistoryDlg", "DiscographyDlg", "BandMoreDlg", "AlbumMoreDlg", "TrackListDlg",
    "GuideDlg", "ClearYesNoDlg", "SelectDlg", "ViewMenuDlg", "CatViewDlg", "DlgMenuDlg",
    "AddAlbumViewDlg", "CreditSelectDlg", "CascadeMenuDlg", "NavDlg", "SystemDlg", "MessageDlg", "AttentionDlg",
    "ShopListOKCancelDlg", "PrintDlg", "NowPrintingDlg", "PrinterSetupDlg", "QKChartForm", "ThisDayDlg",
    // The shopping list
    "ShopListForm", "AddAlbumDlg",
    // The favourites
    "FavouritesForm",
    // The search
    "SearchDlg", "SearchAlbumDlg", "SearchBandDlg", "SearchCategoryDlg", "SearchSongNameDlg", "SearchMediaDlg",
    "SearchReviewsDlg", "SearchShoppingListDlg",
    // The content screens' media
    "CreditsDlg", "PhotoDlg", "VerticalPhotoDlg", "HorizontalPhotoDlg", "PlayDlg", "NowPlayDlg", "HorizonsDlg",
    "MovieDlg", "MovieForm"};
// A control's class must match one of these exactly, case included.
constexpr std::string_view kControlClasses[] = {"kivControlObject", "kivButton",       "Scroller", "kivListViewer",
                                                "kivTextField",     "ComboBoxControl", "CheckBox", "TextLabel",
                                                "Animation",        "AlbumListViewer", "kivResultsListViewer",
                                                "FavouriteListViewer"};

// The value kinds checkProperty tells apart. Picture, sound and form are checked against
// resourcenames kinds by extension; tableOrResource takes a table or a resource file.
enum class Kind { text, flag, integer, rectangle, picture, sound, form, tableOrResource, list };

struct KnownProperty {
  std::string_view name;
  Kind kind;
};

// Names must match exactly, spaces and case included. A name not listed here may still get a kind
// from its ending in kindOf.
constexpr KnownProperty kProperties[] = {
    {"Class", Kind::text},
    {"Name", Kind::text},
    {"Identifier", Kind::text},
    {"History Text", Kind::text},
    {"Help", Kind::text},
    {"Label", Kind::text},
    {"Article", Kind::text},
    {"Include In History", Kind::flag},
    {"Disabled", Kind::flag},
    {"Hidden", Kind::flag},
    {"Active", Kind::flag},
    {"Auto Activate", Kind::flag},
    {"Draw Disabled", Kind::flag},
    {"DrawBorder", Kind::flag},
    {"FillInside", Kind::flag},
    {"DoKnob", Kind::flag},
    {"KnobOffset", Kind::integer},
    {"KnobHeight", Kind::integer},
    {"ButtonHeight", Kind::integer},
    {"PageInc", Kind::integer},
    {"RepeatRate", Kind::integer},
    {"InitialRepeat", Kind::integer},
    {"Line Spacing", Kind::integer},
    {"Foreground Color", Kind::integer},
    {"Hot Color", Kind::integer},
    {"Label Color", Kind::integer},
    {"BorderColor", Kind::integer},
    {"FillColor", Kind::integer},
    {"InsideColor", Kind::integer},
    {"Hot Spot", Kind::rectangle},
    {"Region", Kind::rectangle},
    {"Format Region", Kind::rectangle},
    {"Label Area", Kind::rectangle},
    {"InsideRect", Kind::rectangle},
    {"Target Form", Kind::form},
    {"Resource Table", Kind::tableOrResource},
    {"Control List", Kind::list},
};

// Properties named "... Image" or "...Image" hold pictures, "... Sound" sounds.
std::optional<Kind> kindOf(std::string_view name) {
  // The table is searched first, so a listed name that ends in "Image" or "Sound" keeps its listed
  // kind.
  for (const KnownProperty& p : kProperties)
    if (p.name == name) return p.kind;
  // More than five characters are needed, so "Image" alone has no kind, while "BackgroundImage"
  // and "Hot Image" are pictures.
  if (name.size() > 5 && name.substr(name.size() - 5) == "Image") return Kind::picture;
  if (name.size() > 5 && name.substr(name.size() - 5) == "Sound") return Kind::sound;
  return std::nullopt;
}

// A name the resource gives for a file: a string, or a reference the notation's forms made.
std::optional<std::string> fileName(const Value& value) {
  // Any other value, including a reference whose name is not a string, gives nothing and so never
  // passes a file-name check.
  if (isString(value)) return std::string(stringView(value));
  if (value.type() == KIV_REFERENCE_TYPE && isString(referenceName(value))) return std::string(stringView(referenceName(value)));
  return std::nullopt;
}

// The offending value as text, for the message.
std::string shown(const Value& value) { return std::string(stringView(valueToText(value, true))); }

}  // namespace

bool isFormClass(std::string_view name) {
  // A linear search with exact, case-sensitive matching over the short list.
  return std::find(std::begin(kFormClasses), std::end(kFormClasses), name) != std::end(kFormClasses);
}

bool isControlClass(std::string_view name) {
  return std::find(std::begin(kControlClasses), std::end(kControlClasses), name) != std::end(kControlClasses);
}

// A property of unknown kind passes unchecked, so a misspelt property name is not caught here.
std::optional<std::string> checkProperty(std::string_view name, const Value& value) {
  const std::optional<Kind> kind = kindOf(name);
  if (!kind) return std::nullopt;
  // Every message starts with the quoted property name and a space, as in "\"Hidden\" must be true
  // or false, not ...".
  const std::string what = "\"" + std::string(name) + "\" ";
  switch (*kind) {
    case Kind::text:
      if (isString(value)) return std::nullopt;
      return what + "must be a string, not " + shown(value);
    case Kind::flag:
      // A whole number passes as a flag, as well as a boolean.
      if (value.type() == KIV_BOOLEAN_TYPE || value.type() == KIV_INT_TYPE) return std::nullopt;
      return what + "must be true or false, not " + shown(value);
    case Kind::integer:
      if (value.type() == KIV_INT_TYPE) return std::nullopt;
      return what + "must be a whole number, not " + shown(value);
    case Kind::rectangle:
      // A reference is let through as well as a region.
      if (value.type() == KIV_REGION_TYPE || value.type() == KIV_REFERENCE_TYPE) return std::nullopt;
      return what + "must be a rectangle, (rect LEFT TOP WIDTH HEIGHT), not " + shown(value);
    case Kind::list:
      if (value.type() == KIV_LIST_TYPE || value.type() == KIV_REFERENCE_TYPE) return std::nullopt;
      return what + "must be a list, not " + shown(value);
    case Kind::tableOrResource:
      if (value.type() == KIV_TABLE_TYPE) return std::nullopt;
      // A file name passes only with a resource extension: "start.frm" does, "start.bmp" does not.
      if (auto file = fileName(value); file && resourcenames::kindOf(*file) == resourcenames::Kind::resource)
        return std::nullopt;
      return what + "must be a table or the name of a resource, not " + shown(value);
    case Kind::picture:
    case Kind::sound:
    case Kind::form: {
      // A reference may name an entry of a resource table rather than a file.
      if (value.type() == KIV_REFERENCE_TYPE) {
        const auto file = fileName(value);
        // A reference whose name is not a string, or whose extension is none of the known ones,
        // counts as a resource-table entry and is accepted. One with a known extension is held to
        // the wanted kind below, so a reference to "x.bmp" fails where a sound is wanted.
        if (!file || resourcenames::kindOf(*file) == resourcenames::Kind::other) return std::nullopt;
      }
      const resourcenames::Kind wanted = *kind == Kind::picture ? resourcenames::Kind::picture
                                         : *kind == Kind::sound ? resourcenames::Kind::sound
                                                                : resourcenames::Kind::resource;
      // A string or reference must carry the wanted extension: "click.wav" passes for a sound,
      // "click.bmp" does not.
      if (auto file = fileName(value); file && resourcenames::kindOf(*file) == wanted) return std::nullopt;
      // Forms registered by class name are reached by that name.
      if (*kind == Kind::form && isString(value) && isFormClass(stringView(value))) return std::nullopt;
      const char* names = *kind == Kind::picture ? "a picture (.bmp, .dib, .rle or .jpg)"
                          : *kind == Kind::sound ? "a sound (.wav)"
                                                 : "a form (.frm) or a form class the program registers";
      return what + "must name " + std::string(names) + ", not " + shown(value);
    }
  }
  return std::nullopt;
}

namespace {

// Edits (insertions, deletions, substitutions) between two texts, case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Lowercases ASCII letters only; other bytes compare as they are.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // Only one row of the edit table is kept. row[j] holds the distance from the first i characters
  // of a to the first j of b, and diagonal holds the previous row's entry at j - 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The least of a deletion, an insertion, and a substitution that costs nothing when the
      // letters match with case ignored. For "colour" against "Color" the result is 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<ClassDeclarations> ClassDeclarations::read(const std::string& path, std::string* error) {
  // Opened in binary, so a "\r" stays in the text; parse strips it at each line's end.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot read the class declarations";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string problem;
  // parse gives declarations even when it meets a bad line. A non-empty problem is what makes read
  // refuse the whole file.
  ClassDeclarations declarations = parse(text.str(), &problem);
  if (!problem.empty()) {
    *error = path + ": " + problem;
    return std::nullopt;
  }
  return declarations;
}

ClassDeclarations ClassDeclarations::parse(std::string_view text, std::string* error) {
  ClassDeclarations declarations;
  std::size_t lineNumber = 0;
  // Each pass takes one line off the front. A last line without a newline is taken whole.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> fields;
    // Splits at every tab, so fields always holds at least one entry, and doubled tabs leave empty
    // fields in place.
    for (;;) {
      const std::size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    // Form lines hold nothing this class keeps.
    if (fields[0] == "form") continue;
    if (fields[0] != "control" || fields.size() < 2 || fields[1].empty()) {
      // Only the first bad line is reported, with its number counted from 1, but the rest is still
      // parsed. The caller's error text must start empty for the report to be written.
      if (error->empty()) *error = "line " + std::to_string(lineNumber) + ": expected \"control\" or \"form\", a tab and a class name";
      continue;
    }
    // A class named on several lines gets all their keys together. A class line with no keys still
    // counts as declared.
    auto& keys = declarations.keys_[std::string(fields[1])];
    for (std::size_t i = 2; i < fields.size(); ++i) keys.emplace(fields[i]);
  }
  return declarations;
}

bool ClassDeclarations::declares(std::string_view className) const { return keys_.find(className) != keys_.end(); }

bool ClassDeclarations::accepts(std::string_view className, std::string_view key) const {
  const auto it = keys_.find(className);
  // count needs a std::string because the inner set has no transparent comparator, unlike the
  // outer map.
  return it != keys_.end() && it->second.count(std::string(key)) > 0;
}

std::string ClassDeclarations::closest(std::string_view className, std::string_view key) const {
  const auto it = keys_.find(className);
  // An undeclared class gets no suggestion.
  if (it == keys_.end()) return {};
  std::string best;
  // Beyond a third of the key's length a suggestion is more likely to mislead than help.
  std::size_t bestDistance = std::max<std::size_t>(2, key.size() / 3) + 1;
  for (const std::string& candidate : it->second) {
    const std::size_t d = editDistance(key, candidate);
    // Strictly less keeps the first of equally near candidates, in the set's sorted order. With
    // the limit above, a key of 9 characters accepts up to 3 edits and a key of 4 characters up to
    // 2.
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

}  // namespace screenclasses
