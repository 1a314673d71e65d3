/*
 * Turns a clip name into a full path in the video directory and picks the player for it. The small
 * dialog is used only when full window video is off, no next form name is given and the "MPEG"
 * setting is off; any other case darkens the whole media area and opens MovieForm with the path,
 * the full window flag and the next screen.
 */
#include "guide/screens/PlayMovie.h"

#include "framework/forms/FormNavigation.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "guide/shell/GuideApplication.h"

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Only the text after the last dot counts as the clip's own extension: with "mpg", "intro.MPG" is
// kept as it is, "intro.avi" becomes "intro.mpg" and "intro" becomes "intro.mpg".
std::string movieFileName(std::string_view name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view own = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (upper(own) == upper(extension)) return std::string(name);
  return std::string(stem) + "." + std::string(extension);
}

void PlayMovie(std::string_view name, const Value& nextForm, const Value& formTable) {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value extension = app->AppPref("VideoExtension");
  const std::string file = movieFileName(name, isString(extension) ? stringView(extension) : std::string_view("mpg"));
  const std::string path = joinDirectory(makeString(app->VideoPath()), file);
  const bool fullWindow = app->optionFlag("Full Window Video");
  const bool hasNext = isString(nextForm);
  const bool mpeg = getFlagSetting("MPEG", false);
  // A set "MPEG" flag alone is enough to send a windowed clip with no next screen to MovieForm
  // rather than the dialog.
  if (!fullWindow && !hasNext && !mpeg) {
    putSetting("FullScreenVideo", makeBool(false), false);
    Value data = makeTable();
    asTable(data)->put("Movie Path", makeString(path));
    (void)runDialog(makeString("MovieDlg"), data);
    return;
  }
  Value data = makeTable();
  asTable(data)->put("Movie Path", makeString(path));
  asTable(data)->put("Full Window", makeBool(fullWindow));
  // A true-colour screen has no palette to fade: the media area goes dark at once.
  if (DrawingContext* dc = forms::drawing()) {
    // Origin and clip are reset so the rectangle covers the whole media area, not just the current
    // form's part of it.
    dc->setOrigin(0, 0);
    dc->resetClip();
    dc->rectangleInColour(0, 0, dc->mediaWidth(), dc->mediaHeight(), 1);
    forms::flushScreen();
  }
  if (hasNext) {
    asTable(data)->put("Next Form Name", nextForm);
    // A form table that is not a table is left out; MovieForm's GoNext then makes a fresh table
    // for the next screen.
    if (asTable(formTable)) asTable(data)->put("Form Table", formTable);
  }
  goToForm(makeString("MovieForm"), data);
}
