#include "tools/discbuild/ScreenClasses.h"

#include <algorithm>
#include <array>
#include <iterator>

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
    "GuideForm", "TocForm", "BandForm", "AlbumForm", "CategoryForm",
    // Dialogs
    "SystemOptionsDlg", "ExitDlg", "HistoryDlg", "DiscographyDlg", "BandMoreDlg", "AlbumMoreDlg", "TrackListDlg",
    "GuideDlg", "ClearYesNoDlg", "SelectDlg", "ViewMenuDlg", "CatViewDlg", "CategoryMenu", "DlgMenuDlg",
    "AddAlbumViewDlg", "CreditSelectDlg", "CascadeMenuDlg", "NavDlg", "SystemDlg", "MessageDlg", "AttentionDlg",
    "ShopListOKCancelDlg", "PrintDlg", "NowPrintingDlg", "PrinterSetupDlg", "QKChartForm", "ThisDayDlg",
    // The shopping list
    "ShopListForm", "AddAlbumDlg",
    // The search
    "SearchDlg", "SearchAlbumDlg", "SearchBandDlg", "SearchCategoryDlg", "SearchSongNameDlg", "SearchMediaDlg",
    "SearchReviewsDlg", "SearchShoppingListDlg",
    // The content screens' media
    "CreditsDlg", "PhotoDlg", "VerticalPhotoDlg", "HorizontalPhotoDlg", "PlayDlg", "NowPlayDlg", "HorizonsDlg",
    "MovieDlg", "MovieForm"};
constexpr std::string_view kControlClasses[] = {"kivControlObject", "kivButton",       "Scroller", "kivListViewer",
                                                "kivTextField",     "ComboBoxControl", "CheckBox", "TextLabel",
                                                "Animation",        "AlbumListViewer", "kivResultsListViewer"};

enum class Kind { text, flag, integer, rectangle, picture, sound, form, tableOrResource, list };

struct KnownProperty {
  std::string_view name;
  Kind kind;
};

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
  for (const KnownProperty& p : kProperties)
    if (p.name == name) return p.kind;
  if (name.size() > 5 && name.substr(name.size() - 5) == "Image") return Kind::picture;
  if (name.size() > 5 && name.substr(name.size() - 5) == "Sound") return Kind::sound;
  return std::nullopt;
}

// A name the resource gives for a file: a string, or a reference the notation's forms made.
std::optional<std::string> fileName(const Value& value) {
  if (isString(value)) return std::string(stringView(value));
  if (value.type() == KIV_REFERENCE_TYPE && isString(referenceName(value))) return std::string(stringView(referenceName(value)));
  return std::nullopt;
}

std::string shown(const Value& value) { return std::string(stringView(valueToText(value, true))); }

}  // namespace

bool isFormClass(std::string_view name) {
  return std::find(std::begin(kFormClasses), std::end(kFormClasses), name) != std::end(kFormClasses);
}

bool isControlClass(std::string_view name) {
  return std::find(std::begin(kControlClasses), std::end(kControlClasses), name) != std::end(kControlClasses);
}

std::optional<std::string> checkProperty(std::string_view name, const Value& value) {
  const std::optional<Kind> kind = kindOf(name);
  if (!kind) return std::nullopt;
  const std::string what = "\"" + std::string(name) + "\" ";
  switch (*kind) {
    case Kind::text:
      if (isString(value)) return std::nullopt;
      return what + "must be a string, not " + shown(value);
    case Kind::flag:
      if (value.type() == KIV_BOOLEAN_TYPE || value.type() == KIV_INT_TYPE) return std::nullopt;
      return what + "must be true or false, not " + shown(value);
    case Kind::integer:
      if (value.type() == KIV_INT_TYPE) return std::nullopt;
      return what + "must be a whole number, not " + shown(value);
    case Kind::rectangle:
      if (value.type() == KIV_REGION_TYPE || value.type() == KIV_REFERENCE_TYPE) return std::nullopt;
      return what + "must be a rectangle, (rect LEFT TOP WIDTH HEIGHT), not " + shown(value);
    case Kind::list:
      if (value.type() == KIV_LIST_TYPE || value.type() == KIV_REFERENCE_TYPE) return std::nullopt;
      return what + "must be a list, not " + shown(value);
    case Kind::tableOrResource:
      if (value.type() == KIV_TABLE_TYPE) return std::nullopt;
      if (auto file = fileName(value); file && resourcenames::kindOf(*file) == resourcenames::Kind::resource)
        return std::nullopt;
      return what + "must be a table or the name of a resource, not " + shown(value);
    case Kind::picture:
    case Kind::sound:
    case Kind::form: {
      // A reference may name an entry of a resource table rather than a file.
      if (value.type() == KIV_REFERENCE_TYPE) {
        const auto file = fileName(value);
        if (!file || resourcenames::kindOf(*file) == resourcenames::Kind::other) return std::nullopt;
      }
      const resourcenames::Kind wanted = *kind == Kind::picture ? resourcenames::Kind::picture
                                         : *kind == Kind::sound ? resourcenames::Kind::sound
                                                                : resourcenames::Kind::resource;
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

}  // namespace screenclasses
